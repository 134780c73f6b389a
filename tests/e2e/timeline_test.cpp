#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/program_session.h"
#include "e2e/tape_reading.h"
#include "e2e/x_window.h"
#include "support/tape_generator.h"
#include "support/text_files.h"

namespace {

// The example tape of the island: the camera and the aircraft changed, a
// pause with a single step in it, over 2053 frames.
std::string exampleTape() { return fileText(std::string(EXAMPLES_DIR) + "/island/voo.fita"); }

std::map<std::string, std::string> island(const std::string& tape)
{
    const std::string folder = std::string(EXAMPLES_DIR) + "/island/";
    return {{"input.txt", fileText(folder + "input.txt")},
            {"terreno.txt", fileText(folder + "terreno.txt")},
            {"voo.fita", tape}};
}

// What straight play of `tape` prints without a window.
std::string printedWithoutWindow(const std::string& tape)
{
    ProgramSession program(island(tape), StartArguments({"--replay", "voo.fita", "--no-window"}), false);
    EXPECT_NE(-1, program.waitForExit());
    return program.standardOutput();
}

// Straight play's picture of `tape`'s last frame: the last of its film at
// speed 8, which draws each tick's last frame, the tape's last among them.
RgbImage lastFramePlayed(const std::string& tape)
{
    ProgramSession program(island(tape), StartArguments({"--replay", "voo.fita", "--speed", "8", "--frames", "film"}));
    EXPECT_TRUE(program.waitForWindow());
    EXPECT_TRUE(waitForText(program, "acabou")) << program.standardError();
    // Every picture is written whole before the end is said.
    RgbImage last;
    for (int picture = 1;; ++picture) {
        char name[32];
        std::snprintf(name, sizeof name, "/film/%06d.png", picture);
        RgbImage next;
        if (!readPng(program.folder() + name, next))
            break;
        last = next;
    }
    return last;
}

// Straight play's picture before `tape`'s first frame: the tape played up to
// it (the events before it draw nothing), then an expose, which draws the
// flight as it starts. The window is read until it shows `expected`, or for
// as long as a fact may take: what it shows then.
RgbImage firstFramePlayed(const std::string& tape, const RgbImage& expected)
{
    ProgramSession program(island(cutTape(tape, 1, true)), StartArguments({"--replay", "voo.fita"}));
    EXPECT_TRUE(program.waitForWindow());
    EXPECT_TRUE(waitForText(program, "acabou")) << program.standardError();
    const std::string window = program.windowId();
    for (const char* command : {"windowunmap", "windowmap"})
        EXPECT_EQ(0, std::system(("xdotool " + std::string(command) + " --sync " + window + " >/dev/null").c_str()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    RgbImage shown = captureWindow(window);
    while (differingPixels(shown, expected) != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        shown = captureWindow(window);
    }
    program.key("q");
    EXPECT_EQ(0, program.waitForExit());
    return shown;
}

// A player's key, and the line the replay says after it: where it went.
std::string act(ProgramSession& program, const std::string& key)
{
    const auto lines = [&] {
        const std::string text = program.standardError();
        size_t count = 0;
        for (size_t at = text.find("reproducao "); at != std::string::npos; at = text.find("reproducao ", at + 1))
            ++count;
        return count;
    };
    const size_t before = lines();
    program.key(key);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (lines() == before && std::chrono::steady_clock::now() < deadline && program.running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::string text = program.standardError();
    const size_t start = text.rfind("reproducao ");
    EXPECT_NE(before, lines()) << "nada disse onde a reproducao foi depois de " << key << ":\n" << text;
    return start == std::string::npos ? "" : text.substr(start, text.find('\n', start) - start);
}

long long frameOf(const std::string& line)
{
    std::smatch match;
    EXPECT_TRUE(std::regex_search(line, match, std::regex("no quadro ([0-9]+) de ([0-9]+) "))) << line;
    return match.empty() ? -1 : std::stoll(match[1]);
}

// The replay goes to each frame of the table with the player's keys, back
// and on; after each the window shows straight play's picture of that frame
// and standard output holds what straight play prints up to the furthest
// frame reached, once.
TEST(Timeline, GoesToAnyFrameOfTheExampleTapeExactly)
{
    const std::string tape = exampleTape();
    const long long last = framesBefore(tape, 1 << 30);
    ASSERT_EQ(2053, last);
    ProgramSession program(island(tape), StartArguments({"--replay", "voo.fita"}));
    ASSERT_TRUE(program.waitForWindow());
    long long furthest = frameOf(act(program, "space"));
    struct Row {
        const char* name;
        std::vector<std::string> keys;
        long long expectedFrame;
    };
    const Row rows[] = {
        {"0", {"Home"}, 0},
        {"1", {"Home", "period"}, 1},
        {"middle", {"Home", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right"},
         1000},
        {"last", {"End"}, last},
        {"past the end", {"End", "Right"}, last},
        {"one back from the end", {"End", "comma"}, last - 1},
    };
    // What the window showed and printed at each row; straight play's after
    // this window is closed, one window at a time on the X server.
    struct Seen {
        long long frame, furthest;
        RgbImage shown;
        std::string printed;
    };
    std::vector<Seen> seen;
    for (const Row& row : rows) {
        std::string line;
        for (const std::string& key : row.keys)
            line = act(program, key);
        EXPECT_EQ(row.expectedFrame, frameOf(line)) << row.name << ": " << line;
        EXPECT_TRUE(std::regex_search(line, std::regex(" de 2053 \\([0-9.]+ s de 21.64 s\\)"))) << line;
        EXPECT_EQ(row.expectedFrame == last, line.find(", o fim da fita") != std::string::npos) << line;
        furthest = std::max(furthest, row.expectedFrame);
        seen.push_back({row.expectedFrame, furthest, captureWindow(program.windowId()), program.standardOutput()});
    }
    program.key("q");
    EXPECT_EQ(0, program.waitForExit());
    for (const Seen& row : seen) {
        const auto upTo = [&](long long frame) { return frame == last ? tape : cutTape(tape, frame); };
        EXPECT_EQ(printedWithoutWindow(upTo(row.furthest)), row.printed) << "frame " << row.frame;
        const RgbImage played = row.frame > 0 ? lastFramePlayed(upTo(row.frame)) : firstFramePlayed(tape, row.shown);
        EXPECT_EQ(0, differingPixels(played, row.shown)) << "frame " << row.frame;
    }
}

// Paused, the frame holds while the replay's timer ticks on; one frame on
// and one back show those frames, and the first again.
TEST(Timeline, PauseHoldsTheFrameAndStepsGoOneFrameEachWay)
{
    const std::string tape = exampleTape();
    ProgramSession program(island(tape), StartArguments({"--replay", "voo.fita"}));
    ASSERT_TRUE(program.waitForWindow());
    const long long paused = frameOf(act(program, "space"));
    const long long frame = frameOf(act(program, "Right"));
    EXPECT_EQ(paused + 100, frame);
    EXPECT_NE(std::string::npos, program.standardError().find("reproducao pausada no quadro " +
                                                              std::to_string(frame)));
    const RgbImage held = captureWindow(program.windowId());
    EXPECT_EQ(frame + 1, frameOf(act(program, "period")));
    const RgbImage next = captureWindow(program.windowId());
    EXPECT_EQ(frame, frameOf(act(program, "comma")));
    const RgbImage again = captureWindow(program.windowId());
    const std::string printed = program.standardOutput();
    program.key("q");
    EXPECT_EQ(0, program.waitForExit());
    EXPECT_EQ(0, differingPixels(held, again));
    EXPECT_EQ(0, differingPixels(lastFramePlayed(cutTape(tape, frame)), held));
    EXPECT_EQ(0, differingPixels(lastFramePlayed(cutTape(tape, frame + 1)), next));
    EXPECT_EQ(printedWithoutWindow(cutTape(tape, frame + 1)), printed);
}

// t after a move back takes the flight over there: the new tape holds the
// old one's events up to that frame, then the live flight, and verifies;
// the old tape is untouched, and from t on the player's keys are the
// flight's keys again, taped as any.
TEST(Timeline, TakingOverAfterAMoveBackFliesOnFromThere)
{
    const std::string tape = exampleTape();
    ProgramSession program(island(tape), StartArguments({"--replay", "voo.fita", "--record", "nova.fita"}));
    ASSERT_TRUE(program.waitForWindow());
    act(program, "space");
    act(program, "End");
    act(program, "Left");
    const long long frame = frameOf(act(program, "Left"));
    EXPECT_EQ(2053 - 200, frame);
    program.takeOver();
    program.key("a");
    program.key("space");
    program.key("Left");
    program.key("c");
    program.key("q");
    ASSERT_EQ(0, program.waitForExit());
    const std::string errors = program.standardError();
    EXPECT_EQ(std::string::npos, errors.find("reproducao", errors.find("reproducao pausada no quadro 1853") + 1))
        << errors;

    const std::string flown = fileText(program.folder() + "/nova.fita");
    EXPECT_EQ(tape, fileText(program.folder() + "/voo.fita"));
    const std::vector<std::string> old = eventsOf(cutTape(tape, frame)), both = eventsOf(flown);
    const size_t taken = size_t(std::find(both.begin(), both.end(), "assumir") - both.begin());
    ASSERT_LT(taken, both.size()) << flown;
    EXPECT_EQ(old, std::vector<std::string>(both.begin(), both.begin() + long(taken)));
    EXPECT_EQ(frame, framesBefore(flown, lineOf(flown, "assumir")));
    const std::vector<std::string> live(both.begin() + long(taken) + 1, both.end());
    std::vector<std::string> keys;
    for (const std::string& event : live)
        if (event.rfind("tecla ", 0) == 0)
            keys.push_back(event);
    EXPECT_EQ((std::vector<std::string>{"tecla 97", "tecla 32", "tecla 99", "tecla 113"}), keys) << flown;

    ProgramSession verified(island(flown), StartArguments({"--replay", "voo.fita", "--verify"}), false);
    EXPECT_EQ(0, verified.waitForExit());
    EXPECT_EQ("reproduz\n", verified.standardOutput());
}

// In a live flight the player's keys are what they always were: the
// characters keys of the flight, taped as such, the others nothing at all.
TEST(Timeline, ThePlayersKeysNeverReachALiveTape)
{
    ProgramSession program(island(""), StartArguments({"--record", "viva.fita"}));
    ASSERT_TRUE(program.waitForWindow());
    for (const char* key : {"Left", "Right", "Home", "End", "Prior", "Next", "space", "comma", "period", "minus",
                            "plus"})
        program.key(key);
    program.key("q");
    ASSERT_EQ(0, program.waitForExit());
    EXPECT_EQ("", program.standardError());
    std::vector<std::string> events;
    for (const std::string& event : eventsOf(fileText(program.folder() + "/viva.fita")))
        if (event.rfind("tique", 0) != 0 && event.rfind("quadro", 0) != 0 && event.rfind("ponteiro", 0) != 0)
            events.push_back(event);
    EXPECT_EQ((std::vector<std::string>{"janela 400 300", "tecla 32", "tecla 44", "tecla 46", "tecla 45", "tecla 43",
                                        "tecla 113"}),
              events);
}

}  // namespace
