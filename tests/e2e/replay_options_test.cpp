// What the options of a recording and of a replay in the window do, seen
// where a user sees it: the pictures --frames writes, as many as --speed
// says, a tape --force replaces whole, and the two keys a replay answers.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/program_session.h"
#include "e2e/x_window.h"
#include "support/png_image.h"
#include "support/text_files.h"

namespace {

// The ticks and the frames a tape holds, counted from its runs.
struct TapeCounts {
    long long ticks = 0, frames = 0;
};

TapeCounts countsOf(const std::string& tape)
{
    TapeCounts counts;
    std::istringstream in(tape);
    std::string word;
    long long count;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        if (!(fields >> word >> count))
            continue;
        if (word == "tique" || word == "tique-quadro")
            counts.ticks += count;
        if (word == "quadro" || word == "tique-quadro")
            counts.frames += count;
    }
    return counts;
}

int picturesIn(const std::string& folder)
{
    int pictures = 0;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            pictures += std::string(entry->d_name).size() == 10 &&
                        std::string(entry->d_name).substr(6) == ".png";
        closedir(dir);
    }
    return pictures;
}

bool waitForError(ProgramSession& program, const std::string& wanted)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (program.standardError().find(wanted) == std::string::npos)
        if (std::chrono::steady_clock::now() > deadline || !program.running())
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return true;
}

std::map<std::string, std::string> islandFiles()
{
    const std::string folder = std::string(TAPE_DIR) + "/island/";
    return {{"input.txt", fileText(folder + "input.txt")}, {"terreno.txt", fileText(folder + "terreno.txt")}};
}

// A replay at --speed X draws, above 1, the last frame each of its ticks
// played: about one picture for every X taped ticks; at 1 every frame. The
// pace is measured as pictures against the tape's ticks, never as a time.
TEST(ReplayOptions, SpeedSetsHowManyFramesAReplayDraws)
{
    const std::string tape = std::string(TAPE_DIR) + "/island/voo.fita";
    const TapeCounts taped = countsOf(fileText(tape));
    ASSERT_GT(taped.frames, 400);
    struct Row {
        const char* speed;
        double factor;
    };
    for (const Row& row : {Row{"1", 1}, Row{"2", 2}, Row{"8", 8}}) {
        SCOPED_TRACE(row.speed);
        TemporaryFolder scratch;
        ProgramSession replay(islandFiles(), StartArguments({"--replay", tape, "--speed", row.speed, "--frames",
                                                             scratch.path("quadros")}));
        ASSERT_TRUE(replay.waitForWindow());
        ASSERT_TRUE(waitForError(replay, "acabou")) << replay.standardError();
        replay.key("q");
        EXPECT_EQ(0, replay.waitForExit());
        const int pictures = picturesIn(scratch.path("quadros"));
        if (row.factor == 1) {
            EXPECT_EQ(taped.frames, pictures);
        } else {
            EXPECT_LE(pictures, taped.ticks / row.factor + 1) << taped.ticks << " ticks";
            EXPECT_GT(pictures, taped.ticks / row.factor / 2) << taped.ticks << " ticks";
        }
    }
}

// --force replaces a longer file whole: nothing of it after the new tape's
// end line, and the new tape verifies.
TEST(ReplayOptions, ForceReplacesALongerTapeWhole)
{
    TemporaryFolder scratch;
    const std::string tape = scratch.path("voo.fita");
    {
        std::ofstream old(tape);
        for (int k = 0; k < 20000; ++k)
            old << "tique-quadro 7\n";
    }
    {
        ProgramSession program(islandFiles(), StartArguments({"--record", tape, "--force"}));
        ASSERT_TRUE(program.waitForWindow());
        program.key("a");
        program.key("q");
        ASSERT_EQ(0, program.waitForExit());
    }
    const std::string text = fileText(tape);
    ASSERT_EQ(0u, text.rfind("flightsim-fita ", 0)) << text.substr(0, 200);
    const size_t end = text.rfind("\nfim ");
    ASSERT_NE(std::string::npos, end);
    EXPECT_EQ(text.size(), text.find('\n', end + 1) + 1) << "bytes after the end line";
    EXPECT_LT(text.size(), 20000u * 15);

    const std::string folder = std::string(TAPE_DIR) + "/island";
    const std::string verified =
        commandOutput("'" + std::string(FLIGHTSIM_PATH) + "' --replay '" + tape + "' --verify '" + folder + "' 2>&1");
    EXPECT_EQ("reproduz", verified);
}

// --frames --force into a folder that holds pictures: the replay's own
// frames take their names.
TEST(ReplayOptions, FramesWithForceWriteIntoAFullFolder)
{
    TemporaryFolder scratch;
    const std::string frames = scratch.path("quadros");
    mkdir(frames.c_str(), 0755);
    std::ofstream(frames + "/000001.png") << "velho";
    const std::string tape = std::string(TAPE_DIR) + "/island/voo.fita";
    ProgramSession replay(islandFiles(), StartArguments({"--replay", tape, "--speed", "8", "--frames", frames,
                                                         "--force"}));
    ASSERT_TRUE(replay.waitForWindow());
    ASSERT_TRUE(waitForError(replay, "acabou")) << replay.standardError();
    replay.key("q");
    EXPECT_EQ(0, replay.waitForExit());
    RgbImage first;
    ASSERT_TRUE(readPng(frames + "/000001.png", first));
    EXPECT_EQ(400, first.width);
    EXPECT_EQ(300, first.height);
}

// While a tape plays only q and t act, and, as every key of the flight, in
// either case: Q ends the program at once, T takes the flight over (the
// --record tape says where), after which q ends the live flight.
TEST(ReplayOptions, UpperCaseQAndTActAsInLowerCaseWhileATapePlays)
{
    const std::string tape = std::string(TAPE_DIR) + "/island/voo.fita";
    {
        ProgramSession replay(islandFiles(), StartArguments({"--replay", tape}));
        ASSERT_TRUE(replay.waitForWindow());
        replay.key("Q");
        EXPECT_EQ(0, replay.waitForExit()) << replay.standardError();
    }
    TemporaryFolder scratch;
    ProgramSession replay(islandFiles(), StartArguments({"--replay", tape, "--record", scratch.path("nova.fita")}));
    ASSERT_TRUE(replay.waitForWindow());
    replay.takeOver("T");
    replay.key("q");
    EXPECT_EQ(0, replay.waitForExit()) << replay.standardError();
}

// The colour the window is cleared to, where the view does not reach.
bool isClearColour(const RgbImage& picture, int x, int y)
{
    const size_t at = (size_t(y) * size_t(picture.width) + size_t(x)) * 3;
    return x < picture.width && y < picture.height && picture.rgb[at] == 0 && picture.rgb[at + 1] == 26 &&
           picture.rgb[at + 2] == 26;
}

// A window made larger after the tape's end shows the last taped frame at
// its taped size; t then makes the flight live in the window as it is now,
// and the --record tape goes on at that size from the take-over.
TEST(ReplayOptions, ATakenOverFlightGoesOnInTheWindowAsItIsNow)
{
    const std::string tape = std::string(TAPE_DIR) + "/island/voo.fita";
    TemporaryFolder scratch;
    const std::string flown = scratch.path("nova.fita");
    ProgramSession replay(islandFiles(), StartArguments({"--replay", tape, "--record", flown}));
    ASSERT_TRUE(replay.waitForWindow());
    ASSERT_TRUE(waitForError(replay, "acabou")) << replay.standardError();
    replay.resize(700, 420);
    // The last frame drawn again in the larger window: its top right corner
    // is cleared, beyond the taped frame.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!isClearColour(captureWindow(replay.windowId()), 695, 5) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    replay.takeOver();
    const auto liveSize = [&] {
        const std::string text = fileText(flown);
        return text.find("\njanela 700 420\n", text.find("\nassumir\n")) != std::string::npos;
    };
    while (!liveSize() && std::chrono::steady_clock::now() < deadline && replay.running())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(liveSize()) << fileText(flown);
    replay.key("q");
    EXPECT_EQ(0, replay.waitForExit()) << replay.standardError();
}

}  // namespace
