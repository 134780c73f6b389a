#pragma once

#include "scenario/state.h"

// Display list numbers.
constexpr int LIST_OCEAN = 1;
constexpr int LIST_TERRAIN = 2;
constexpr int LIST_NAVES = 3;

// Compiles the terrain, then the ocean; once, at start-up.
void buildSceneLists(const SimState& s);

// Recompiles the aircraft list from the fleet as it is now.
void buildNaveList(const SimState& s);
