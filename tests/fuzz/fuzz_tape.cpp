// The tape reader on arbitrary bytes. A tape it accepts is written out again
// line by line as the recorder writes them, and must read back the same.
#include <cstdint>
#include <string>

#include "tape/tape.h"

// The tape's events as the recorder writes them.
static std::string eventLines(const Tape& tape)
{
    std::string lines;
    size_t checkpoint = 0;
    for (const TapeEvent& event : tape.events)
        lines += event.kind == TapeEventKind::Checkpoint
                     ? checkpointLine("conferencia", tape.checkpoints[checkpoint++].checkpoint)
                     : eventLine(event);
    return lines;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Tape tape;
    std::string problem;
    if (!readTape(text, tape, problem))
        return 0;
    std::string again = headerLines("0", tape.scenarioDigest, tape.terrainDigest, "") + eventLines(tape);
    if (tape.ended)
        again += checkpointLine("fim", tape.end);
    Tape reread;
    if (!readTape(again, reread, problem) || reread.ended != tape.ended || eventLines(reread) != eventLines(tape))
        __builtin_trap();
    return 0;
}
