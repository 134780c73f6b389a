#pragma once

#include <memory>
#include <string>

#include "scenario/state.h"

// A scenario as the reader leaves it, with the echo it prints and what a start
// warns about it: whatever the reader printed (nothing) and the checker's
// findings, one line each, for a terrain file that holds what it declares.
struct LoadedScenario {
    SimState state{};
    std::string echo;
    std::string warnings;
};

// Reads `text` as input.txt; nullptr stands for a file that could not be
// opened.
std::unique_ptr<LoadedScenario> loadScenario(const std::string* text);
std::unique_ptr<LoadedScenario> loadScenario(const std::string& text);
