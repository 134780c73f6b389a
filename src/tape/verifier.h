#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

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

// The checkpoints of a tape compared with the flight that replays it: the
// last one that matched, and the first that did not.
struct Verifier {
    long long checkedFrames = 0;
    int checkedLine = TAPE_HEADER_LINES;  // the header's last line before the first
    ReplayFinding finding;
};

// Compares the tape's checkpoint on `line` with the flight's console and
// aircraft digests now.
void verifyCheckpoint(Verifier& verifier, const Checkpoint& recorded, int line, std::uint64_t console,
                      std::uint64_t naves);

// Where the finding differs: "nos quadros A a B (linhas X a Y da fita)", or
// "antes do primeiro quadro (linha Y da fita)" when the first checkpoint
// already differs.
std::string differingFrames(const ReplayFinding& finding);


// What a verified tape comes to: every checkpoint matched, to the end line or
// (a tape without it) as far as it goes, or one differed.
enum class Verdict { Reproduces, Cut, Differs };

// --verify's one line for the replayed `tape`, without its new line:
// "reproduz", where the flight first differs, or how far a tape without its
// end line reproduces.
std::string verdictLine(const Tape& tape, const Verifier& verifier, Verdict& verdict);
