#pragma once

#include <cstdio>
#include <string>

#include "scenario/state.h"
#include "tape/console.h"
#include "tape/tape.h"

// Writes a tape as the flight goes: each callback tells it its event once
// the core has handled it (a key before, since q ends the program). Runs of
// ticks, frames and tick-frame pairs are counted on one line, a checkpoint
// follows every console output and every CHECKPOINT_FRAMES frames, and the
// file is flushed every FLUSH_TICKS ticks (at least once a second) and at
// every checkpoint.
constexpr long long CHECKPOINT_FRAMES = 100;
constexpr int FLUSH_TICKS = 50;

struct TapeRecorder {
    FILE* file = nullptr;
    Console* console = nullptr;
    std::uint64_t printedDigest = 0;  // the console's digest at the last checkpoint
    long long frames = 0;
    TapeEvent run{};                  // the run not yet written; count 0: none
    bool tickWaiting = false;         // a tick whose frame may still follow
    int ticksSinceFlush = 0;
};

// Creates the tape at `path`; an existing file is refused unless `replace`.
// On failure returns false with the reason in the console's language.
bool createTape(TapeRecorder& recorder, const char* path, bool replace, std::string& reason);

// The header, and the first checkpoint after the load echo.
void startTape(TapeRecorder& recorder, Console& console, const SimState& s, std::uint64_t scenarioDigest,
               std::uint64_t terrainDigest);

void recordTick(TapeRecorder& recorder, const SimState& s);
void recordFrame(TapeRecorder& recorder, const SimState& s);
void recordEvent(TapeRecorder& recorder, const SimState& s, TapeEventKind kind, int a, int b = 0, int c = 0,
                 int d = 0);

// The end line with the last checkpoint; the tape is closed.
void endTape(TapeRecorder& recorder, const SimState& s);
