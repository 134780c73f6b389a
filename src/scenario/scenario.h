#pragma once

#include <cstdio>

#include "scenario/state.h"

constexpr const char* SCENARIO_FILE = "input.txt";

// Reads a scenario into s exactly as formatted input delivers it: a value that
// is not delivered keeps its previous content (integers, the name) or takes the
// last real read (reals; 0 before any). `in` may be nullptr, read as an empty
// file. At most MAX_NAVES aircraft and a 31-character name are kept; the first
// missing value and every limit exceeded are warned about on standard error.
// Then sets up every aircraft's frame from its angles.
void readScenarioFrom(FILE* in, const char* fileName, SimState& s);

// Sets direcao and up from the three set-up angles.
void setUpFrame(Nave& nave);

void printLoadEcho(const SimState& s, FILE* out);

// Start-up: reads input.txt from the working directory, sets up every
// aircraft and prints the echo to `echo`. When the file cannot be opened, its
// warning ends with `adviceWhenMissing`.
void readScenario(SimState& s, const char* adviceWhenMissing = nullptr, FILE* echo = stdout);
