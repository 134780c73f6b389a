#pragma once

#include <string>

#include "tape/tape.h"

// Reads and checks the whole tape at `path`, a line at a time; false with
// the message (the file's name and what is wrong) if it cannot be played. A
// FIFO, a device or a folder is not read: the message says what it is. The
// message names the tape `shownAs`, when given, else by its path.
bool loadTape(const std::string& path, Tape& tape, std::string& problem, const std::string& shownAs = "");
