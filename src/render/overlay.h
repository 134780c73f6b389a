#pragma once

#include <string>
#include <vector>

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
    std::string keys;  // the bottom line
    bool centreMark;   // in the cockpit: where the aircraft points
};

OverlayText overlayText(const SimState& s);
