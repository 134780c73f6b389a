/*
 * Holds a tape's checkpoints against the flight that replays it, and words the outcome.
 * verifyCheckpoint needs them in tape order: each match moves the Verifier's last good place
 * forward, and the first difference is kept as its finding. verdictLine then turns that state into
 * one line and a Verdict.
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
    // Later differences are dropped, since they would hide where the flight first went astray. The
    // finding copies the last match, so matches after it do not move its start.
    if (!verifier.finding.reproduces)
        return;
    verifier.finding = {false, verifier.checkedFrames, recorded.frames, verifier.checkedLine, line,
                        !sameConsole && !sameNaves ? "o console e as naves"
                        : !sameConsole            ? "o console"
                                                  : "as naves"};
}

std::string differingFrames(const ReplayFinding& finding)
{
    // The checkpoint that differs came before any frame, so there is no range of frames to name.
    if (finding.toFrame == 0)
        return "antes do primeiro quadro (linha " + std::to_string(finding.toLine) + " da fita)";
    return "nos quadros " + std::to_string(finding.fromFrame) + " a " + std::to_string(finding.toFrame) +
           " (linhas " + std::to_string(finding.fromLine) + " a " + std::to_string(finding.toLine) + " da fita)";
}


std::string verdictLine(const Tape& tape, const Verifier& verifier, Verdict& verdict)
{
    const ReplayFinding& finding = verifier.finding;
    if (!finding.reproduces) {
        verdict = Verdict::Differs;
        return "difere " + differingFrames(finding) + ": " + finding.what;
    }
    verdict = tape.ended ? Verdict::Reproduces : Verdict::Cut;
    if (tape.ended)
        return "reproduz";
    // Cut before its first checkpoint, nothing of the tape was compared.
    const std::string end = "a fita acaba na linha " + std::to_string(tape.lastLine) + ", sem a linha fim";
    // A matched checkpoint would have moved checkedLine past the header.
    if (verifier.checkedLine == TAPE_HEADER_LINES)
        return "nada conferido: " + end + ", antes da primeira conferencia";
    return "reproduz ate o quadro " + std::to_string(verifier.checkedFrames) + " (conferencia da linha " +
           std::to_string(verifier.checkedLine) + "); " + end;
}
