#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "scenario/reading.h"
#include "scenario/state.h"

constexpr const char* SCENARIO_FILE = "input.txt";

// The values of a scenario file in the order it gives them: the four ocean
// and four terrain bounds, the terrain file name, the count, then seven reals
// per aircraft.
constexpr int SCENARIO_BOUNDS = 8;
constexpr int FIRST_TERRAIN_VALUE = 4;  // Xtemin; the ocean's four come first
constexpr int NAME_VALUE = 8;
constexpr int COUNT_VALUE = 9;
constexpr int FIRST_NAVE_VALUE = 10;
constexpr int NAVE_VALUES = 7;

// What the scenario reader learned about its file, for the checker.
struct ScenarioReading {
    std::string fileName;
    bool opened = false;
    std::string openProblem{};     // why, when it could not be opened
    bool byteOrderMark = false;    // the file starts with UTF-8's, skipped
    std::vector<ValueRead> reads;  // reads[k] is the read of value k; its word always kept
    long nameLength = 0;           // bytes of the word the terrain file name came from
    ValueRead rest;                // what the file holds after the last value read
};

// Reads a scenario into s exactly as formatted input delivers it: a value that
// is not delivered keeps its previous content (integers, the name) or takes the
// last real read (reals; 0 before any). `in` may be nullptr, read as an empty
// file. At most MAX_NAVES aircraft and a 31-character name are kept. Then sets
// up every aircraft's frame from its angles. Prints nothing: the result says
// where each value came from.
ScenarioReading readScenarioFrom(FILE* in, const char* fileName, SimState& s);

// Sets direcao and up from the three set-up angles.
void setUpFrame(Nave& nave);

void printLoadEcho(const SimState& s, FILE* out);

// Reads input.txt from the working directory into s; prints nothing.
ScenarioReading readScenarioFile(SimState& s);

// Start-up: reads input.txt from the working directory, sets up every
// aircraft and prints the echo to `echo`. When the file cannot be opened, a
// warning says so, ending with `adviceWhenMissing`.
ScenarioReading readScenario(SimState& s, const char* adviceWhenMissing = nullptr, FILE* echo = stdout);
