#pragma once

#include <string>

#include "tape/tape.h"

// Reads and checks the whole tape at `path`; false with the message (the
// file's name and what is wrong) if it cannot be played.
bool loadTape(const std::string& path, Tape& tape, std::string& problem);
