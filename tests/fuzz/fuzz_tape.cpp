// The tape reader on arbitrary bytes. A tape it accepts is written out again
// line by line as the recorder writes them, and must read back the same.
#include <cstdint>
#include <string>

#include "tape/tape.h"

static bool sameEvents(const Tape& a, const Tape& b)
{
    if (a.events.size() != b.events.size() || a.ended != b.ended)
        return false;
    for (size_t k = 0; k < a.events.size(); ++k)
        if (eventLine(a.events[k]) != eventLine(b.events[k]))
            return false;
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Tape tape;
    std::string problem;
    if (!readTape(text, tape, problem))
        return 0;
    std::string again = headerLines("0", tape.scenarioDigest, tape.terrainDigest, "");
    for (const TapeEvent& event : tape.events)
        again += eventLine(event);
    if (tape.ended)
        again += checkpointLine("fim", tape.end);
    Tape reread;
    if (!readTape(again, reread, problem) || !sameEvents(tape, reread))
        __builtin_trap();
    return 0;
}
