#pragma once

#include <cstdio>

#include "scenario/state.h"

// Reads the height grid of the declared terrain extent from `in` (nullptr
// reads as an empty file) row by row. Only the first GRID_SIZE x GRID_SIZE
// samples are kept, but every declared row is consumed so that the kept rows
// stay aligned. Reading stops at the first value that is not delivered: from
// there on every later read would fail too, and the rest of the grid stays 0.
void readTerrainFrom(FILE* in, const char* fileName, SimState& s);

// Start-up: reads the file named by arquivoTerreno.
void readTerrain(SimState& s);
