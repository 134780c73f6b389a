#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "scenario/check.h"

constexpr int START_WARNINGS = 3;  // findings shown at a normal start before "e mais N"

// flightsim --check: reads input.txt and its terrain file from the working
// directory (`folderGiven`, as the user named it, or the current one) into s
// with the program's readers, prints one line per finding and a summary to
// `out`, and returns the exit status: 1 when there is an error, else 0.
int runScenarioCheck(SimState& s, const std::string& folderGiven, FILE* out);

// A normal start: the first START_WARNINGS findings as warnings on standard
// error, then how many more and how to see them all.
void warnFindings(const std::vector<Finding>& findings, const std::string& folderGiven);
