#pragma once

#include <string>

#include "support/png_image.h"

// What the X server shows of a window (the last swapped frame), read with
// XGetImage; an empty image if the window cannot be read.
RgbImage captureWindow(const std::string& windowId);

// Sends a press and a release of a mouse button to the window, as
// `xdotool click --window` does, without starting a process for it. False
// if the X server did not take both (no display, no such window).
bool clickWindow(const std::string& windowId, unsigned int button);

// Gives the keysym named `name` (xdotool's names: "eacute") a keycode of its
// own in the X server's keyboard map, if it has none. xdotool sends a keysym
// without one by binding a spare keycode for the moment and undoing it at
// once; a client slowed by a loaded machine reads the key after the undo and
// sees no symbol. False if the name is unknown or no keycode is free.
bool mapKeysym(const std::string& name);

// Asks the window to close, as a window manager does (WM_DELETE_WINDOW).
bool closeWindow(const std::string& windowId);
