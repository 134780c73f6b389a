#pragma once

#include "render/frame.h"

// Once, before the first frame with the overlay is cleared, in a window of
// `width` x `height` pixels: reads GLUT's font so that each line of text can
// be drawn in one go.
void prepareOverlay(int width, int height);

// Draws the instrument overlay of the frame's world over it, in the window's
// own pixels, with GLUT's bitmap font; leaves every piece of GL state as it
// found it.
void drawOverlay(const FrameDescription& frame);

// The 16 rows of the font's glyph for c (a space for a character outside the
// printable ASCII ones), bottom row first, three below the baseline, bit 7 the
// left pixel; all zero until the font is read.
const unsigned char* overlayGlyphRows(char c);
