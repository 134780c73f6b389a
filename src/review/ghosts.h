#pragma once

#include <string>
#include <vector>

#include "render/frame.h"
#include "review/telemetry.h"
#include "scenario/state.h"
#include "tape/tape.h"

// Other tapes of the scenario on screen, compared with the one it plays:
// each replayed once without a window (its flight a value of its own), its
// current aircraft kept frame by frame, and drawn as a ghost in its own
// colour at the moment the picture shows.

// The current aircraft as frame `frame` draws it (the telemetry's line of
// that frame, review/telemetry.h), after `ticks` ticks. Floats: what GL
// takes, 48 bytes a frame.
struct GhostPlace {
    long long ticks;
    float posicao[3], direcao[3], up[3];
};

struct Ghost {
    std::vector<GhostPlace> places;  // one a frame, in order
    float colour[3];                 // 0 .. 1
    std::vector<double> numbers;     // the page's: its telemetry's numbers, until it has taken them
};

// The ghost of `tape` replayed from `loaded` (the scenario as read), its
// telemetry noted into `telemetry` (started) when given. False, with the
// words of why in `problem`, when the tape is not of the scenario `first`
// was recorded with.
bool makeGhost(const SimState& loaded, const Tape& first, const Tape& tape, Telemetry* telemetry, Ghost& ghost,
               std::string& problem);

// The place a ghost has after `ticks` ticks: its last frame drawn by then
// (its first before any); nullptr for a ghost of no frames.
const GhostPlace* ghostPlaceAt(const Ghost& ghost, long long ticks);

// The ghosts as a frame after `ticks` ticks draws them: each one's triangle,
// shaped as an aircraft's (naveTriangle), and its colour.
std::vector<GhostShape> ghostShapes(const std::vector<Ghost>& ghosts, long long ticks);
