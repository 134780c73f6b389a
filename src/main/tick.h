#pragma once

#include <cstdio>

#include "scenario/state.h"

// One timer tick of the run control. Returns whether the tick rebuilds the
// aircraft list and asks for a frame (running, or a single step going
// through); a pending single step pauses again here and prints its report.
bool runTick(SimState& s, FILE* out);

void printStepReport(const SimState& s, FILE* out);
