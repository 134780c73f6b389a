// A replay in the window as a user meets it when the window system asks for
// a redraw, and a film into a folder made for it beforehand.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "e2e/program_session.h"
#include "e2e/x_window.h"
#include "support/png_image.h"
#include "support/text_files.h"

namespace {

const std::string tape = std::string(TAPE_DIR) + "/island/voo.fita";

std::map<std::string, std::string> islandFiles()
{
    const std::string folder = std::string(TAPE_DIR) + "/island/";
    return {{"input.txt", fileText(folder + "input.txt")}, {"terreno.txt", fileText(folder + "terreno.txt")}};
}

constexpr auto FACT_DEADLINE = std::chrono::seconds(60);

bool waitForTheTapesEnd(ProgramSession& replay)
{
    const auto deadline = std::chrono::steady_clock::now() + FACT_DEADLINE;
    while (replay.standardError().find("acabou") == std::string::npos)
        if (std::chrono::steady_clock::now() > deadline || !replay.running())
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return true;
}

std::string pictureName(size_t number)
{
    char name[16];
    std::snprintf(name, sizeof name, "%06zu.png", number);
    return name;
}

// The pixels of the window that differ (by more than a rounding) from
// `frame` drawn at its own size from the bottom left corner, where its
// viewport is, cut where the window is smaller, the clear colour beyond it.
long differingPixels(const RgbImage& window, const RgbImage& frame)
{
    if (window.rgb.empty())
        return -1;
    static const unsigned char clear[3] = {0, 26, 26};
    long differing = 0;
    const int top = window.height - frame.height;
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            const unsigned char* seen = &window.rgb[(size_t(y) * window.width + x) * 3];
            const bool inFrame = x < frame.width && y >= top;
            const unsigned char* wanted = inFrame ? &frame.rgb[(size_t(y - top) * frame.width + x) * 3] : clear;
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(seen[c]) - int(wanted[c])) > 2) {
                    ++differing;
                    break;
                }
        }
    return differing;
}

bool xdotool(const std::string& arguments)
{
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// An expose and a resize while a tape is replayed draw the frame last drawn
// again, at its taped size (the island's tape ends at 640 x 360), in a
// window larger or smaller, and take no step: the film gets no picture for
// them, and the tape --record writes at the take-over replays as flown, its
// aircraft where they were (a step too many would move them).
TEST(ReplayWindow, ARedrawShowsTheFrameLastDrawnAndTakesNoStep)
{
    TemporaryFolder scratch;
    const std::string film = scratch.path("quadros"), flown = scratch.path("nova.fita");
    ProgramSession replay(islandFiles(), StartArguments({"--replay", tape, "--speed", "8", "--frames", film,
                                                         "--record", flown}));
    ASSERT_TRUE(replay.waitForWindow());
    ASSERT_TRUE(waitForTheTapesEnd(replay)) << replay.standardError();
    const size_t pictures = namesIn(film).size();
    RgbImage last;
    ASSERT_TRUE(readPng(film + "/" + pictureName(pictures), last)) << pictures << " quadros no filme";

    struct Row {
        const char* what;
        std::function<bool()> redraw;
    };
    const std::string window = replay.windowId();
    const Row rows[] = {
        {"exposta de novo", [&] { return xdotool("windowunmap --sync " + window) && xdotool("windowmap --sync " + window); }},
        {"maior", [&] { return xdotool("windowsize --sync " + window + " 800 500"); }},
        {"menor", [&] { return xdotool("windowsize --sync " + window + " 400 300"); }},
        {"de volta ao tamanho do ultimo quadro",
         [&] { return xdotool("windowsize --sync " + window + " " + std::to_string(last.width) + " " +
                              std::to_string(last.height)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(row.redraw());
        const auto deadline = std::chrono::steady_clock::now() + FACT_DEADLINE;
        long differing;
        while ((differing = differingPixels(captureWindow(window), last)) != 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const RgbImage seen = captureWindow(window);
        mkdir(GOLDEN_FAILURE_DIR, 0755);
        const std::string kept = std::string(GOLDEN_FAILURE_DIR) + "/redesenho-" + std::to_string(&row - rows) + ".png";
        EXPECT_EQ(0, differing) << "pixels diferentes do ultimo quadro na janela de " << seen.width << " x "
                                << seen.height << (differing && writePng(kept, seen) ? "; a janela em " + kept : "");
        EXPECT_EQ(pictures, namesIn(film).size()) << "quadros no filme";
        if (differing != 0)
            break;  // the rows after it would each wait the whole deadline
    }
    replay.takeOver();
    replay.key("q");
    ASSERT_EQ(0, replay.waitForExit()) << replay.standardError();
    const std::string folder = std::string(TAPE_DIR) + "/island";
    EXPECT_EQ("reproduz", commandOutput("'" + std::string(FLIGHTSIM_PATH) + "' --replay '" + flown + "' --verify '" +
                                        folder + "' 2>&1"));
}

// --frames into a folder that exists and is empty needs no --force: the
// film is written there, its pictures alone, from 000001.png on.
TEST(ReplayWindow, FramesGoIntoAnEmptyFolderThatExists)
{
    TemporaryFolder scratch;
    const std::string film = scratch.path("quadros");
    ASSERT_EQ(0, mkdir(film.c_str(), 0755));
    ProgramSession replay(islandFiles(), StartArguments({"--replay", tape, "--speed", "8", "--frames", film}));
    ASSERT_TRUE(replay.waitForWindow()) << replay.standardError();
    ASSERT_TRUE(waitForTheTapesEnd(replay)) << replay.standardError();
    replay.key("q");
    EXPECT_EQ(0, replay.waitForExit()) << replay.standardError();
    const std::set<std::string> names = namesIn(film);
    ASSERT_FALSE(names.empty());
    size_t number = 0;
    for (const std::string& name : names)
        EXPECT_EQ(pictureName(++number), name);
    RgbImage first;
    ASSERT_TRUE(readPng(film + "/000001.png", first));
    EXPECT_EQ(400, first.width);
    EXPECT_EQ(300, first.height);
}

}  // namespace
