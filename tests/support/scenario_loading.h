#pragma once

#include <memory>
#include <string>

#include "scenario/state.h"

// A scenario as the reader leaves it, with the echo it prints and what it
// warns about.
struct LoadedScenario {
    SimState state{};
    std::string echo;
    std::string warnings;
};

// Reads `text` as input.txt; nullptr stands for a file that could not be
// opened.
std::unique_ptr<LoadedScenario> loadScenario(const std::string* text);
std::unique_ptr<LoadedScenario> loadScenario(const std::string& text);
