#pragma once

#include "scenario/state.h"

// Once, before the first frame with the overlay is cleared: reads GLUT's font
// so that each line of text can be drawn in one go.
void prepareOverlay(const SimState& s);

// Draws the instrument overlay over the frame in the window's own pixels,
// with GLUT's bitmap font; leaves every piece of GL state as it found it.
void drawOverlay(const SimState& s);

// The 16 rows of the font's glyph for c (a space for a character outside the
// printable ASCII ones), bottom row first, three below the baseline, bit 7 the
// left pixel; all zero until the font is read.
const unsigned char* overlayGlyphRows(char c);
