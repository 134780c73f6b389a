#pragma once

#include <string>
#include <vector>

#include "font/font_8x13.h"
#include "scenario/state.h"

// What the instrument overlay says about the current aircraft, line by line
// from the top of the window, in the console's language. Alert lines (the
// pause and a warning) are drawn in another colour.
struct OverlayLine {
    std::string text;
    bool alert;
};

struct OverlayText {
    std::vector<OverlayLine> lines;
    std::vector<std::string> keys;  // the bottom lines, top first
    bool centreMark;                // in the cockpit: where the aircraft points
};

OverlayText overlayText(const SimState& s);

// Where the overlay's text goes in a window, in pixels from its bottom left
// corner, for GLUT's 8 x 13 font.
constexpr int OVERLAY_GLYPH_WIDTH = FONT_COLUMNS;  // the advance from one character to the next
constexpr int OVERLAY_LINE_HEIGHT = 15;
constexpr int OVERLAY_MARGIN = 6;

// A rectangle of pixels, x0 and y0 in it, x1 and y1 not.
struct PixelBox {
    int x0, y0, x1, y1;
};

struct PlacedText {
    std::string text;
    int x, y;     // where its baseline starts
    bool alert;
    bool backed;  // stands on the dark backing (every line; not the mark)
};

// The lines from the top, the keys from the bottom and the mark at the
// centre, leaving out whole what does not fit the window or would cover
// another line: when rows run short the pause and the alerts stay longest,
// the keys go first. Lines keep their order.
std::vector<PlacedText> placeOverlay(const OverlayText& text, int windowWidth, int windowHeight);

// The pixels a placed text covers with its glyphs and their shadow; the lines
// of a block have boxes that meet without overlapping.
PixelBox textBox(const PlacedText& placed);
