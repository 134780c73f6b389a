#pragma once

#include <cstdio>
#include <string>

#include "main/command_line.h"
#include "tape/tape.h"

// What a replay found: whether every checkpoint matched, and for the first
// that did not, the frames and the tape's lines between it and the one
// before, and what differs.
struct ReplayFinding {
    bool reproduces = true;
    long long fromFrame = 0, toFrame = 0;
    int fromLine = 0, toLine = 0;
    std::string what;
};

// Whether input.txt and the terrain file that `s` names are those the tape
// was recorded with; if not, the file that differs, for the message.
bool sameScenario(const Tape& tape, const SimState& s, std::string& differingFile);

// Replays a tape through the core alone, as the window's callbacks would
// have run, on the scenario read into `s`: prints the load echo and all that
// the flight printed to `out` (nullptr: nowhere). With `stopAtDifference` it
// stops at the first checkpoint that differs.
ReplayFinding replayTape(const Tape& tape, SimState& s, FILE* out, bool stopAtDifference);

// Reads a whole file into `text`; false with the reason if it cannot.
bool readWholeFile(const char* path, std::string& text, std::string& reason);

// --replay: reads and checks the whole tape, enters the scenario folder,
// checks the scenario, replays; with --verify prints only "reproduz" or
// where the flight differs. Returns the exit status: 0, 1 when a checkpoint
// differs, 2 for a tape or scenario that cannot be replayed.
int replayFromCommandLine(const StartRequest& request, SimState& s);
