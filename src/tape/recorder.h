#pragma once

#include <cstdio>
#include <string>

#include "scenario/state.h"
#include "tape/console.h"
#include "tape/tape.h"

// Writes a tape as the flight goes: the flight tells it each event once the
// core has handled it (a key before, since q ends the program). Runs of
// ticks, frames and tick-frame pairs are counted on one line, a checkpoint
// follows every console output and every CHECKPOINT_FRAMES frames, and the
// lines are written every FLUSH_TICKS ticks (about half a second) and at
// every checkpoint, whole: on disk a tape always ends on a whole line.
constexpr int FLUSH_TICKS = 50;

struct TapeRecorder {
    FILE* file = nullptr;
    std::string path;                 // as the user named it, for messages
    std::string target;               // the same from the root: the program changes folder
    std::string temporary;            // the file written, until placeTape puts it at `target`
    bool replaces = false;            // --force: it takes the place of the file there
    std::string pending;              // whole lines not yet written
    long long committed = 0;          // bytes written and flushed, whole lines
    bool started = false;             // the header and the first checkpoint are on the disk
    bool failed = false;              // a write failed: it was said (once started), and no more is written
    int error = 0;                    // why, the errno of the first failure
    Console* console = nullptr;
    std::uint64_t printedDigest = 0;  // the console's digest at the last checkpoint
    long long frames = 0;
    TapeEventKind runKind{};          // the run not yet written,
    long long runCount = 0;           // 0: none
    bool tickWaiting = false;         // a tick whose frame may still follow
    int ticksSinceFlush = 0;
    std::string header;               // the header's lines, for restartTape
};

// Before anything is created: whether a tape can be recorded at `path`,
// false with the reason in the console's language if not (an empty name, a
// file there and no `replace`, a file there that is not a regular one, a
// folder that is missing or takes no new file). If it can, the tape is
// written to a new temporary file in the same folder until placeTape.
bool prepareTape(TapeRecorder& recorder, const std::string& path, bool replace, std::string& reason);

// Once every check of the start has passed and the tape has started: the
// temporary becomes the tape at its path, taking the place of the file there
// with --force (whole, in one rename), or beside nothing. False with the
// reason if it cannot.
bool placeTape(TapeRecorder& recorder, std::string& reason);

// A start that was refused after prepareTape: the temporary is removed.
void abandonTape(TapeRecorder& recorder);

// The header, and the first checkpoint after the load echo, written,
// flushed and synced before placeTape may put the tape at its name: a tape
// that could not even start never takes the place of another. False with
// the reason if they could not be (the start is refused: nothing is said
// here).
bool startTape(TapeRecorder& recorder, Console& console, const SimState& s, std::uint64_t scenarioDigest,
               std::uint64_t terrainDigest, std::string& reason);

// The tape written again from its header on, from the flight `s` at its
// start, whose console `console` holds what was printed then: a replay that
// goes back records again from the start what it plays up to there.
void restartTape(TapeRecorder& recorder, const SimState& s);

void recordTick(TapeRecorder& recorder, const SimState& s);
void recordFrame(TapeRecorder& recorder, const SimState& s);
void recordEvent(TapeRecorder& recorder, const SimState& s, TapeEventKind kind, int a, int b = 0, int c = 0,
                 int d = 0);

// The end line with the last checkpoint; the tape is closed. False if the
// tape could not be written whole, now or before (said once, on standard
// error, when it happened).
bool endTape(TapeRecorder& recorder, const SimState& s);
