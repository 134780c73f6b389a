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
    if (!verifier.finding.reproduces)
        return;
    verifier.finding = {false, verifier.checkedFrames, recorded.frames, verifier.checkedLine, line,
                        !sameConsole && !sameNaves ? "o console e as naves"
                        : !sameConsole            ? "o console"
                                                  : "as naves"};
}

void printFinding(const ReplayFinding& finding, FILE* out)
{
    if (finding.reproduces)
        std::fputs("reproduz\n", out);
    else
        std::fprintf(out, "difere nos quadros %lld a %lld (linhas %d a %d da fita): %s\n", finding.fromFrame,
                     finding.toFrame, finding.fromLine, finding.toLine, finding.what.c_str());
}
