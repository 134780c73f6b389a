#pragma once

#include <string>

#include "support/png_image.h"

// What the X server shows of a window (the last swapped frame), read with
// XGetImage; an empty image if the window cannot be read.
RgbImage captureWindow(const std::string& windowId);
