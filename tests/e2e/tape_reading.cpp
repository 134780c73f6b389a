/*
 * Turns tape text and window pictures into values that tests can compare. The tape readers share
 * one numbering: lines count from 1, so the number lineOf finds can go straight to framesBefore,
 * which stops just short of that line. Only waitForText touches a running program, by polling the
 * text it has printed so far.
 */
#include "e2e/tape_reading.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

// Pixels whose channels differ by more than a few levels.
int differingPixels(const RgbImage& expected, const RgbImage& actual)
{
    if (expected.width != actual.width || expected.height != actual.height)
        return -1;
    int differing = 0;
    // A channel off by 3 passes and one off by 4 counts; the break keeps a pixel with several such
    // channels from counting twice.
    for (size_t k = 0; k < expected.rgb.size(); k += 3)
        for (size_t c = k; c < k + 3; ++c)
            if (std::abs(int(expected.rgb[c]) - int(actual.rgb[c])) > 3) {
                ++differing;
                break;
            }
    return differing;
}

// The frames a tape holds before its line `line`, counted from its runs.
long long framesBefore(const std::string& tape, int line)
{
    std::istringstream in(tape);
    std::string text;
    long long frames = 0;
    // A `line` of -1, lineOf's answer for no match, gives 0 frames; one past the end counts the
    // whole tape.
    for (int number = 1; number < line && std::getline(in, text); ++number) {
        char word[16];
        long long count;
        if (std::sscanf(text.c_str(), "%15s %lld", word, &count) == 2 &&
            (std::string(word) == "quadro" || std::string(word) == "tique-quadro"))
            frames += count;
    }
    return frames;
}

// The events of a tape one by one, runs counted out, without the header
// and the checkpoints.
std::vector<std::string> eventsOf(const std::string& tape)
{
    std::istringstream in(tape);
    std::vector<std::string> events;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        char word[16];
        long long count;
        // The header is skipped by position, the first five lines whatever they hold.
        if (number <= 5 || text.rfind("conferencia ", 0) == 0 || text.rfind("fim ", 0) == 0)
            continue;
        // "tique 3" becomes three "tique" entries, while "tecla 97" stays one whole line, its
        // number being no run length.
        if (std::sscanf(text.c_str(), "%15s %lld", word, &count) == 2 &&
            (std::string(word) == "quadro" || std::string(word) == "tique-quadro" || std::string(word) == "tique"))
            events.insert(events.end(), size_t(count), word);
        else
            events.push_back(text);
    }
    return events;
}

bool waitForText(ProgramSession& program, const std::string& wanted, bool output)
{
    const auto holds = [&] {
        return (output ? program.standardOutput() : program.standardError()).find(wanted) != std::string::npos;
    };
    const auto hang = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    // The last look catches text that arrived between the failed check and the program's end.
    while (!holds())
        if (!program.running() || std::chrono::steady_clock::now() > hang)
            return holds();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
}


int lineOf(const std::string& text, const std::string& wanted)
{
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
        if (line == wanted)
            return number;
    return -1;
}
