#pragma once

#include <string>
#include <vector>

#include "e2e/program_session.h"
#include "support/png_image.h"

// Pixels whose channels differ by more than a few levels; -1 for pictures of
// different sizes.
int differingPixels(const RgbImage& expected, const RgbImage& actual);

// The frames a tape holds before its line `line`, counted from its runs.
long long framesBefore(const std::string& tape, int line);

// The events of a tape one by one, runs counted out, without the header
// and the checkpoints.
std::vector<std::string> eventsOf(const std::string& tape);

// Waits until the program's standard error (or output) holds `wanted`, as
// long as the program runs: a replay at the taped pace lasts as long as its
// flight did, which a loaded machine stretches. False if the program ended
// without it, or ran on for five minutes (a hang, said before CTest's end).
bool waitForText(ProgramSession& program, const std::string& wanted, bool output = false);

// The number of the first line of `text` that is `wanted`, -1 if none.
int lineOf(const std::string& text, const std::string& wanted);
