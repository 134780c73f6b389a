/*
 * Makes tapes for tests without a window: a scripted flight is fed event by event through
 * applyEvent while a recorder writes to memory, and the resulting text can then be cut at a chosen
 * frame. The script depends only on the number of the second, so the same start and length give
 * the same events.
 */
#include "support/tape_generator.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "controls/controls.h"
#include "main/flight.h"
#include "scenario/scenario.h"
#include "tape/recorder.h"

namespace {

// The ticks on either side of the step draw no frame, so they are taped apart from the step's own
// tick and frame. In all, 51 ticks pass here.
void paused(Flight& flight)
{
    applyEvent(flight, buttonEvent(BUTTON_RIGHT, BUTTON_UP, 200, 150));
    for (int tick = 0; tick < 25; ++tick)
        applyEvent(flight, tickEvent());
    applyEvent(flight, buttonEvent(BUTTON_LEFT, BUTTON_UP, 200, 150));
    applyEvent(flight, tickEvent());
    applyEvent(flight, frameEvent());
    for (int tick = 0; tick < 25; ++tick)
        applyEvent(flight, tickEvent());
    applyEvent(flight, buttonEvent(BUTTON_RIGHT, BUTTON_UP, 200, 150));
}

void oneSecond(Flight& flight, long long second)
{
    applyEvent(flight, pointerEvent(int(180 + second % 7 * 10), int(130 + second % 5 * 10)));
    const char keys[][2] = {{'b', 7}, {'v', 13}, {second % 34 < 17 ? 'a' : 'd', 17}};
    // A key with period n comes in the last second of each n: b at seconds 6 and 13, v at 12 and
    // 25, a at 16, d at 33, a again at 50.
    for (const auto& key : keys)
        if (second % key[1] == key[1] - 1) {
            applyEvent(flight, keyEvent(static_cast<unsigned char>(key[0])));
            applyEvent(flight, frameEvent());
        }
    if (second % 60 == 59)
        paused(flight);
    for (int tick = 0; tick < 100; ++tick) {
        applyEvent(flight, tickEvent());
        applyEvent(flight, frameEvent());
    }
}

}  // namespace

std::string generatedTape(const SimState& start, long long seconds, std::uint64_t scenarioDigest,
                          std::uint64_t terrainDigest)
{
    auto flight = std::make_unique<Flight>();
    flight->state = start;
    keepWindowSize(flight->state, 400, 300);
    flight->nextView = computeCamera(flight->state);
    char* bytes = nullptr;
    size_t size = 0;
    TapeRecorder recorder;
    recorder.file = open_memstream(&bytes, &size);
    openConsole(flight->digested, nullptr);
    flight->console = flight->digested.file;
    // As the program starts: the echo, then the tape's first checkpoint.
    printLoadEcho(flight->state, flight->console);
    std::string unwritten;  // a tape in memory is always written
    startTape(recorder, flight->digested, flight->state, scenarioDigest, terrainDigest, unwritten);
    // Attached only once startTape has written the beginning of the tape, and before the first
    // event, so that the window's size is taped too.
    flight->recorder = &recorder;
    applyEvent(*flight, windowEvent(400, 300));
    for (long long second = 0; second < seconds; ++second)
        oneSecond(*flight, second);
    applyEvent(*flight, keyEvent('q'));
    endTape(recorder, flight->state);
    std::fclose(flight->digested.file);
    // The memory stream sets bytes and size when it is flushed or closed, so they are read only
    // after endTape.
    std::string text(bytes, size);
    std::free(bytes);
    return text;
}

std::string cutTape(const std::string& text, long long frame, bool beforeIt)
{
    std::istringstream in(text);
    std::string line, cut;
    long long frames = 0;
    // The number of whole frames to keep. Cutting a first run "tique-quadro 10" at frame 4 leaves
    // "tique-quadro 4"; cutting before it leaves "tique-quadro 3" and "tique 1".
    const long long last = beforeIt ? frame - 1 : frame;
    for (int number = 1; std::getline(in, line); ++number) {
        char word[16];
        long long count = 0;
        // Other lines, such as "conferencia 100", also scan as a word and a number, so the word
        // must match before its count is taken as frames.
        const bool run = std::sscanf(line.c_str(), "%15s %lld", word, &count) == 2 &&
                         (std::string(word) == "quadro" || std::string(word) == "tique-quadro");
        // A cut after the frame stops at the first line past it; a cut before it reads on, to keep
        // the events between the two frames.
        if (number > TAPE_HEADER_LINES && (line.rfind("fim ", 0) == 0 || (!beforeIt && frames == last)))
            break;
        if (run && frames + count > last) {
            if (last > frames)
                cut += std::string(word) + " " + std::to_string(last - frames) + "\n";
            if (beforeIt && std::string(word) == "tique-quadro")
                cut += "tique 1\n";
            break;
        }
        cut += line + "\n";
        frames += run ? count : 0;
    }
    return cut;
}
