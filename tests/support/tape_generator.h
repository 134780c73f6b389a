#pragma once

#include <cstdint>
#include <string>

#include "scenario/state.h"

// A flight of `seconds` seconds of ticks, recorded through the flight's one
// entry as the window would tape it, from the scenario `start` (loaded, the
// window 400 x 300): every second the pointer moves and 100 ticks each draw
// their frame; every 7 s the camera changes (b), every 13 s the aircraft
// (v), every 17 s the speed (a, then d); every 60 s a pause of half a second
// with a single step in it (its hint and its report on the console). The
// console's digests start with the load echo, as the program's, so that the
// tape verifies over the files whose digests are given.
std::string generatedTape(const SimState& start, long long seconds, std::uint64_t scenarioDigest = 0,
                          std::uint64_t terrainDigest = 0);

// The tape's text cut just after its frame `frame` (a run split there), or
// just before it (after the events that come before it, the tick of its pair
// too); the end line left out, so that it replays as a cut tape.
std::string cutTape(const std::string& text, long long frame, bool beforeIt = false);
