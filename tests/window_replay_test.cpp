#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "controls/controls.h"
#include "main/flight.h"
#include "main/program.h"
#include "support/started_run.h"
#include "tape/recorder.h"

namespace {

// What the replay asked of the window, in order: L the aircraft list, F a
// frame drawn, W and the size (R when the window itself is to change).
std::string asked;

void listChanged(const SimState&) { asked += "L"; }
void frameShown(const FrameDescription&) { asked += "F"; }
void windowSized(int width, int height, bool resize)
{
    asked += (resize ? "R" : "W") + std::to_string(width) + "x" + std::to_string(height);
}

const std::string header =
    "flightsim-fita 2\nprograma flightsim 1.0.0\nresumo fnv-1a-64\ncenario 0\nterreno 0\n";

// One aircraft, running, and a tape that plays on it in a window, started
// as the program starts `flightsim --replay t.fita --force --speed X` (the
// tape's digests are not the scenario's), through the flight as the
// window's callbacks hand it their events. `more` words go on the command
// line too.
struct Playing {
    StartedRun started;
    Flight* flight = started.flight.get();
    TapePlayer& player = started.run->player;

    Playing(const std::string& events, double speed, const std::vector<std::string>& more = {})
        : started({{"input.txt", "-60 60\n-60 60\n0 3\n0 3\nt.txt\n1\n0 0 50 90 0 0 1\n"}, {"t.fita", header + events}},
                  wordsFor(speed, more))
    {
        EXPECT_EQ(-1, started.status) << "the replay goes on in the window";
        flight->window = {listChanged, frameShown, nullptr, windowSized, nullptr, nullptr, nullptr};
        asked.clear();
    }

    static std::vector<std::string> wordsFor(double speed, std::vector<std::string> more)
    {
        more.insert(more.begin(), {"--replay", "t.fita", "--force", "--speed", std::to_string(speed)});
        return more;
    }

    // One tick of the replay's timer; true on the one that reaches the end.
    bool tick()
    {
        const bool before = player.endReported;
        handleWindowEvent(*flight, tickEvent());
        return player.endReported && !before;
    }

    // The timer's ticks until the end, each ended with |, and E on the one
    // that reaches it.
    std::string untilTheEnd()
    {
        for (int tick = 0; tick < 1000; ++tick) {
            const bool ended = this->tick();
            asked += ended ? "E|" : "|";
            if (ended)
                break;
        }
        return asked;
    }
};

TEST(WindowReplay, PacesTapedTicksAndDrawsTheFramesThePaceAllows)
{
    struct Row {
        const char* expectedAsked;
        double speed;
        const char* events;
    };
    const Row rows[] = {
        // One taped tick a tick, its frame with it; frames for keys before it.
        {"LF|LF|FLE|", 1, "tique-quadro 2\ntecla 97\nquadro 1\ntique 1\n"},
        {"LF|L|L|FE|", 1, "tique-quadro 1\ntique 2\nquadro 1\n"},
        {"|LF||LFE|", 0.5, "tique-quadro 2\n"},
        {"|||LF||||LFE|", 0.25, "tique-quadro 2\n"},
        // Faster: every tick and frame played, the last frame of a tick drawn.
        {"LLF|LLFE|", 2, "tique-quadro 4\n"},
        {"LLF|LFE|", 2, "tique-quadro 3\n"},
        {"LLLFLLLLL|LLFE|", 8, "tique-quadro 3\ntique 5\ntecla 97\nquadro 1\ntique-quadro 2\n"},
        {"LF|LFE|", 1.5, "tique-quadro 2\n"},
        // Frames without their tick, sixteen at most a tick (tape_player.h).
        {"FFFFFFFFFFFFFFFF|FFFFLFE|", 1, "quadro 20\ntique-quadro 1\n"},
        // The q that ended the recording ends the tape.
        {"LF|E|", 1, "tique-quadro 1\ntecla 113\n"},
        {"E|", 1, ""},
        // A taped size: the window is made that size unless it has it.
        {"W400x300LF|W0x0LFE|", 1, "janela 400 300\ntique-quadro 1\njanela 0 0\ntique-quadro 1\n"},
        // A size of which one side is zero (a minimised window) is no size to make.
        {"W400x300LF|W400x0LFE|", 1, "janela 400 300\ntique-quadro 1\njanela 400 0\ntique-quadro 1\n"},
        {"W400x300LF|W0x300LFE|", 1, "janela 400 300\ntique-quadro 1\njanela 0 300\ntique-quadro 1\n"},
    };
    for (const Row& row : rows) {
        Playing playing(row.events, row.speed);
        EXPECT_EQ(row.expectedAsked, playing.untilTheEnd()) << row.events << " at " << row.speed;
    }
}

TEST(WindowReplay, HoldsTheTapeUntilTheWindowHasTheTapedSize)
{
    Playing playing("tique-quadro 1\njanela 600 400\ntique-quadro 1\njanela 600 400\ntique-quadro 1\n", 8);
    EXPECT_FALSE(playing.tick());
    EXPECT_EQ("LFR600x400", asked) << "the frame before the size is the tick's last";
    EXPECT_FALSE(playing.tick());
    handleWindowEvent(*playing.flight, windowEvent(500, 300));
    EXPECT_FALSE(playing.tick());
    EXPECT_EQ("LFR600x400", asked);
    handleWindowEvent(*playing.flight, windowEvent(600, 400));
    EXPECT_TRUE(playing.tick());
    EXPECT_EQ("LFR600x400LW600x400LF", asked) << "a size the window has already";
    EXPECT_EQ(600, playing.flight->state.windowWidth);
    EXPECT_EQ(400, playing.flight->state.windowHeight);
}

// A window that never takes the taped size holds the tape a second (100
// ticks of the timer after the one that asked for it), then the tape plays on.
TEST(WindowReplay, HoldsTheTapeASecondAtMostForASizeTheWindowNeverTakes)
{
    Playing playing("janela 600 400\ntique-quadro 1\n", 1);
    EXPECT_EQ("R600x400|" + std::string(99, '|') + "LFE|", playing.untilTheEnd());
}

TEST(WindowReplay, PlaysTheSameCoreSequenceAsWithoutAWindow)
{
    const std::string events = "janela 400 300\ntique-quadro 30\nponteiro 300 40\ntecla 97\nquadro 1\n"
                               "botao 2 1 5 5\ntique 7\ntecla 99\nquadro 1\nbotao 2 1 5 5\ntique-quadro 12\n";
    Playing slow(events, 0.25), fast(events, 8), whole(events, 1);
    slow.untilTheEnd();
    fast.untilTheEnd();
    playTapeToEnd(*whole.flight, false);
    const Nave& expected = whole.flight->state.fleet[0];
    for (const Playing* playing : {&slow, &fast}) {
        const Nave& played = playing->flight->state.fleet[0];
        EXPECT_EQ(0, std::memcmp(&expected, &played, sizeof(Nave)));
        EXPECT_EQ(1, playing->flight->state.running);
    }
    EXPECT_LT(44, expected.posicao[1]) << "45 frames at 1 m and more, north";
}

// Played with a recorder, the tape is written again as it was, and a take-
// over leaves its marker where the replay stopped; the tape plays no further.
TEST(WindowReplay, RecordsWhatItPlaysAndMarksATakeOver)
{
    const std::string events = "janela 400 300\ntique-quadro 3\ntecla 97\nquadro 1\nponteiro 10 20\ntique 2\n"
                               "tique-quadro 4\n";
    Playing playing(events, 1, {"--record", "again.fita"});
    ASSERT_EQ(-1, openRunFiles(*playing.started.run)) << "the tape takes its name as the window opens";
    for (int tick = 0; tick < 6; ++tick)
        playing.tick();
    handleWindowEvent(*playing.flight, keyEvent('t'));
    EXPECT_EQ(nullptr, playing.flight->player) << "the events are live from here";
    PlayedEvent played;
    EXPECT_FALSE(nextEvent(playing.player, played)) << "nothing more is played";
    EXPECT_EQ(0, endFlight(*playing.flight, *playing.started.run, 0));
    std::string text = fileText(playing.started.folder.path("again.fita"));
    text = text.substr(text.find("\njanela") + 1);
    text = text.substr(0, text.find("fim "));
    EXPECT_EQ("janela 400 300\ntique-quadro 3\ntecla 97\nquadro 1\nponteiro 10 20\ntique 2\ntique-quadro 1\n"
              "assumir\n",
              text);
}

// t makes the flight live in the window as it is now: a live size that
// differs from the taped one in either side is the flight's from there on,
// and taped after the take-over.
TEST(WindowReplay, ATakeOverGoesOnInTheWindowsLiveSize)
{
    struct Row {
        int liveWidth, liveHeight;
        const char* expectedAfter;  // the tape after its take-over mark
    };
    const Row rows[] = {
        {700, 420, "janela 700 420\n"},
        {700, 300, "janela 700 300\n"},
        {400, 420, "janela 400 420\n"},
        {400, 300, ""},
    };
    for (const Row& row : rows) {
        Playing playing("janela 400 300\ntique-quadro 3\n", 1, {"--record", "again.fita"});
        ASSERT_EQ(-1, openRunFiles(*playing.started.run));
        playing.tick();
        handleWindowEvent(*playing.flight, windowEvent(row.liveWidth, row.liveHeight));
        handleWindowEvent(*playing.flight, keyEvent('t'));
        const std::string where = std::to_string(row.liveWidth) + " x " + std::to_string(row.liveHeight);
        EXPECT_EQ(row.liveWidth, playing.flight->state.windowWidth) << where;
        EXPECT_EQ(row.liveHeight, playing.flight->state.windowHeight) << where;
        EXPECT_EQ(0, endFlight(*playing.flight, *playing.started.run, 0));
        std::string text = fileText(playing.started.folder.path("again.fita"));
        text = text.substr(text.find("\nassumir\n") + 9);
        EXPECT_EQ(row.expectedAfter, text.substr(0, text.find("fim "))) << where;
    }
}

}  // namespace
