/*
 * Judges a replay one checkpoint at a time: a match moves the start of the suspect interval
 * forward, the first mismatch fixes the finding, and the text functions put that finding into
 * words.
 */
#include "tape/verifier.h"

void verifyCheckpoint(Verifier& verifier, const Checkpoint& recorded, int line, std::uint64_t console,
                      std::uint64_t naves)
{
    const bool sameConsole = console == recorded.console;
    const bool sameNaves = naves == recorded.naves;
    if (sameConsole && sameNaves) {
        verifier.checkedFrames = recorded.frames;
        verifier.checkedLine = line;
        return;
    }
    // A finding already made stays: later mismatches must not widen or move the first interval.
    if (!verifier.finding.reproduces)
        return;
    verifier.finding = {false, verifier.checkedFrames, recorded.frames, verifier.checkedLine, line,
                        !sameConsole && !sameNaves ? "o console e as naves"
                        : !sameConsole            ? "o console"
                                                  : "as naves"};
}

std::string differingFrames(const ReplayFinding& finding)
{
    // A mismatch recorded at frame 0 has no earlier frames to name, so only its line is given.
    if (finding.toFrame == 0)
        return "antes do primeiro quadro (linha " + std::to_string(finding.toLine) + " da fita)";
    return "nos quadros " + std::to_string(finding.fromFrame) + " a " + std::to_string(finding.toFrame) +
           " (linhas " + std::to_string(finding.fromLine) + " a " + std::to_string(finding.toLine) + " da fita)";
}

void printFinding(const ReplayFinding& finding, FILE* out)
{
    if (finding.reproduces)
        std::fputs("reproduz\n", out);
    else
        std::fprintf(out, "difere %s: %s\n", differingFrames(finding).c_str(), finding.what.c_str());
}
