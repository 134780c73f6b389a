#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "scenario/reading.h"
#include "scenario/state.h"

// A read of the height file worth a word from the checker, with the sample it
// was meant for.
struct HeightRead {
    long long i, j;  // heights[i][j], counted in the declared extent
    ValueRead read;
};

// What the terrain reader learned about its file, for the checker.
struct TerrainReading {
    std::string fileName;
    bool opened = false;
    std::string openProblem{};       // why, when it could not be opened
    bool byteOrderMark = false;      // the file starts with UTF-8's, skipped
    long long delivered = 0;         // heights read
    // The reads that end the reading (that failed, or left part of their
    // word: two at most) and the first height that does not fit an int, in
    // order, their words kept; a bounded few whatever the file's length.
    std::vector<HeightRead> notable;
    long long overflowsNotKept = 0;  // heights that do not fit an int after the first
    ValueRead rest;                  // what the file holds after the grid; word -1 if not looked at
};

// Reads the height grid of the declared terrain extent from `in` (nullptr
// reads as an empty file) row by row. Only the first GRID_SIZE x GRID_SIZE
// samples are kept, but every declared row is consumed so that the kept rows
// stay aligned. Reading stops at the first value that is not delivered: from
// there on every later read would fail too, and the rest of the grid stays 0.
// Prints nothing.
TerrainReading readTerrainFrom(FILE* in, const char* fileName, SimState& s);

// Start-up: reads the file named by arquivoTerreno; prints nothing.
TerrainReading readTerrain(SimState& s);
