#pragma once

#include "scenario/state.h"

// Once, before the first frame with the overlay is cleared: reads GLUT's font
// so that each line of text can be drawn in one go.
void prepareOverlay(const SimState& s);

// Draws the instrument overlay over the frame in the window's own pixels,
// with GLUT's bitmap font; leaves every piece of GL state as it found it.
void drawOverlay(const SimState& s);
