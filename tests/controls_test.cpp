/*
 * Checks how keys, pointer moves, mouse buttons and timer ticks change a SimState, with no window
 * open. Each test builds a fresh state, passes it to functions such as applyKey or runTick, and
 * compares the fields they leave behind. Table rows put the expected values first and the input
 * after them. The run-control tests also capture printed text, because a left release only sets
 * reportPending and the next runTick prints the report.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "controls/controls.h"
#include "main/run_control.h"
#include "support/text_files.h"

namespace {

// The 400 x 300 window fixes the numbers the pointer tests expect. Speeds, rates and the chosen
// aircraft keep the defaults of SimState.
std::unique_ptr<SimState> withNaves(int naves)
{
    auto s = std::make_unique<SimState>();
    s->naves = naves;
    s->windowWidth = 400, s->windowHeight = 300;
    return s;
}

TEST(Keys, SpeedAndRollOfTheCurrentAircraft)
{
    struct Row {
        double vel, roll;
        const char* keys;
    };
    // One a adds 5 to the speed and one d takes 5 off, so "add" gives 5 - 5 - 5 = -5: the speed
    // may go below zero. S sets it to 0 in one press, x does the same for roll, and c and z move
    // roll by 2 up or down.
    const Row rows[] = {
        {5, 0, "a"},     {10, 0, "aA"},  {-5, 0, "add"}, {0, 0, "aaS"}, {0, 2, "c"},
        {0, 6, "cCc"},   {0, -2, "z"},   {0, 0, "ccx"},  {0, 0, "1 \x1b\r,\x7f\xe9\x01"},
        {-5, -2, "DZ"},
    };
    for (const Row& row : rows) {
        auto s = withNaves(2);
        s->naveCorrente = 1;
        // The cast keeps a byte such as \xe9 at 233 where char is signed.
        for (const char* k = row.keys; *k; ++k)
            EXPECT_EQ(KeyEffect::Redisplay, applyKey(*s, static_cast<unsigned char>(*k)));
        EXPECT_EQ(row.vel, s->fleet[1].vel) << row.keys;
        EXPECT_EQ(row.roll, s->fleet[1].roll) << row.keys;
        // A key must reach the current aircraft alone, here index 1.
        EXPECT_EQ(0.0, s->fleet[0].vel);
    }
}

TEST(Keys, HSwitchesTheOverlayAndTouchesNothingElse)
{
    struct Row {
        bool expectedShown;
        const char* keys;
    };
    // An odd number of presses shows the overlay and an even number hides it, in either case of
    // the letter.
    const Row rows[] = {{false, ""}, {true, "h"}, {false, "hH"}, {true, "hHh"}, {false, "1 a"}};
    for (const Row& row : rows) {
        auto s = withNaves(1);
        for (const char* k = row.keys; *k; ++k)
            EXPECT_EQ(KeyEffect::Redisplay, applyKey(*s, static_cast<unsigned char>(*k)));
        EXPECT_EQ(row.expectedShown, s->overlayShown) << row.keys;
        EXPECT_EQ(0, s->cameraCorrente);
        EXPECT_EQ(0.0, s->fleet[0].roll);
    }
}

TEST(Keys, QuitOnQOnly)
{
    auto s = withNaves(1);
    EXPECT_EQ(KeyEffect::Quit, applyKey(*s, 'q'));
    EXPECT_EQ(KeyEffect::Quit, applyKey(*s, 'Q'));
    // 27 is Escape, which redraws like an unbound key and does not quit.
    EXPECT_EQ(KeyEffect::Redisplay, applyKey(*s, 27));
}

TEST(Keys, NextAircraftCycles)
{
    struct Row {
        const char* expectedSequence;
        int naves;
    };
    // With 3 aircraft the index goes from 0 to 1, 2, 0, 1. One aircraft, none or a negative count
    // leaves it at 0; INT_MIN is the extreme, where negating or subtracting 1 would overflow.
    const Row rows[] = {{"1201", 3}, {"0000", 1}, {"0000", 0}, {"0000", -5}, {"0000", INT_MIN}, {"1010", 2}};
    for (const Row& row : rows) {
        auto s = withNaves(row.naves);
        std::string sequence;
        for (int press = 0; press < 4; ++press) {
            applyKey(*s, press % 2 ? 'V' : 'v');
            sequence += char('0' + s->naveCorrente);
        }
        EXPECT_EQ(row.expectedSequence, sequence) << row.naves;
    }
}

TEST(Keys, CameraDistanceCycles)
{
    auto s = withNaves(1);
    std::vector<int> seen;
    for (int press = 0; press < 4; ++press) {
        applyKey(*s, press % 2 ? 'B' : 'b');
        seen.push_back(s->cameraCorrente);
    }
    // The state starts at 0, so the third press comes back to it and the fourth repeats the first.
    EXPECT_EQ((std::vector<int>{50, 100, 0, 50}), seen);
}

TEST(Pointer, RatesFromThePositionInTheWindow)
{
    struct Row {
        double yaw, pitch;
        int x, y;
    };
    // For this window yaw is (x - 200) / 80 and pitch (y - 150) / 60: the centre gives 0, the left
    // edge -2.5, and x = 399 gives 199 / 80 = 2.4875, one pixel short of 2.5.
    const Row rows[] = {
        {0, 0, 200, 150},
        {-2.5, -2.5, 0, 0},
        {2.5 - 1.0 / 80, 2.5 - 1.0 / 60, 399, 299},
        {1.0 / 80, 0, 201, 150},
        {5.0, -5.0, 600, -150},  // outside the window: the formulas hold there too
    };
    for (const Row& row : rows) {
        auto s = withNaves(1);
        s->fleet[0].roll = 3, s->fleet[0].vel = 7;
        applyPointer(*s, row.x, row.y);
        EXPECT_DOUBLE_EQ(row.yaw, s->fleet[0].yaw) << row.x << "," << row.y;
        EXPECT_DOUBLE_EQ(row.pitch, s->fleet[0].pitch) << row.x << "," << row.y;
        EXPECT_EQ(3.0, s->fleet[0].roll);
        EXPECT_EQ(7.0, s->fleet[0].vel);
    }
}

TEST(Pointer, MinimisedWindowLeavesTheRates)
{
    // The first pass has width 0 and height 300, the second 400 and 0. The rates are shares of the
    // window's size, so a zero in either must leave both as they were.
    for (int size : {0, 1}) {
        auto s = withNaves(1);
        s->fleet[0].yaw = 1.5, s->fleet[0].pitch = -1.5;
        s->windowWidth = size ? 400 : 0;
        s->windowHeight = size ? 0 : 300;
        applyPointer(*s, 10, 10);
        EXPECT_EQ(1.5, s->fleet[0].yaw);
        EXPECT_EQ(-1.5, s->fleet[0].pitch);
    }
}

const char* const hint =
    "\n\nUse o botao esquerdo do mouse para passo-a-passo, \nou o botao direito do mouse para continuar.\n";

// Run control: (running, reportPending) before and after one mouse event,
// and what it prints.
TEST(RunControl, MouseButtons)
{
    struct Row {
        int runningAfter, pendingAfter;
        const char* printed;
        int runningBefore, pendingBefore, button, state;
    };
    // A right release flips running and clears a pending report. A left release in the paused
    // state starts one step: running and reportPending both become 1 and the hint is printed.
    // During a run it changes nothing, and neither does a press or the release of another button.
    const Row rows[] = {
        {0, 0, "", 1, 0, BUTTON_RIGHT, BUTTON_UP},
        {1, 0, "", 0, 0, BUTTON_RIGHT, BUTTON_UP},
        {0, 0, "", 1, 1, BUTTON_RIGHT, BUTTON_UP},
        {1, 0, "", 1, 0, BUTTON_LEFT, BUTTON_UP},
        {1, 1, hint, 0, 0, BUTTON_LEFT, BUTTON_UP},
        {1, 1, "", 1, 1, BUTTON_LEFT, BUTTON_UP},
        {0, 0, "", 0, 0, BUTTON_LEFT, BUTTON_DOWN},
        {0, 0, "", 0, 0, BUTTON_RIGHT, BUTTON_DOWN},
        {1, 0, "", 1, 0, BUTTON_RIGHT, BUTTON_DOWN},
        {0, 0, "", 0, 0, BUTTON_MIDDLE, BUTTON_UP},
        {0, 0, "", 0, 0, 3, BUTTON_UP},
        {0, 0, "", 0, 0, 4, BUTTON_UP},
    };
    for (const Row& row : rows) {
        auto s = withNaves(1);
        s->running = row.runningBefore, s->reportPending = row.pendingBefore;
        OutputCapture out;
        applyMouseButton(*s, row.button, row.state, out.file());
        EXPECT_EQ(row.runningAfter, s->running) << row.button << "/" << row.state;
        EXPECT_EQ(row.pendingAfter, s->reportPending) << row.button << "/" << row.state;
        EXPECT_EQ(row.printed, out.text());
    }
}

TEST(RunControl, TimerTicks)
{
    struct Row {
        bool draws;
        int runningAfter;
        bool reports;
        int runningBefore, pendingBefore;
    };
    // With a step pending, the tick draws, prints the report and pauses again, so one left click
    // advances one frame. A paused tick draws nothing.
    const Row rows[] = {
        {true, 1, false, 1, 0},
        {false, 0, false, 0, 0},
        {true, 0, true, 1, 1},
    };
    for (const Row& row : rows) {
        auto s = withNaves(1);
        s->running = row.runningBefore, s->reportPending = row.pendingBefore;
        OutputCapture out;
        EXPECT_EQ(row.draws, runTick(*s, out.file()));
        EXPECT_EQ(row.runningAfter, s->running);
        EXPECT_EQ(0, s->reportPending);
        EXPECT_EQ(row.reports, !out.text().empty());
    }
}

TEST(RunControl, RightReleaseWhileAStepIsPendingDropsTheReport)
{
    auto s = withNaves(1);
    OutputCapture out;
    // The state starts out running, so this release pauses, the next one arms a step and the third
    // cancels it before a tick has run. Both ticks then find the simulation paused, with only the
    // hint printed.
    applyMouseButton(*s, BUTTON_RIGHT, BUTTON_UP, out.file());
    applyMouseButton(*s, BUTTON_LEFT, BUTTON_UP, out.file());
    applyMouseButton(*s, BUTTON_RIGHT, BUTTON_UP, out.file());
    EXPECT_FALSE(runTick(*s, out.file()));
    EXPECT_FALSE(runTick(*s, out.file()));
    EXPECT_EQ(hint, out.text());
}

TEST(RunControl, StepReportText)
{
    auto s = withNaves(3);
    // The report counts aircraft from 1, so index 2 prints as 3.
    s->naveCorrente = 2;
    s->cameraCorrente = 50;
    Nave& n = s->fleet[2];
    n.posicao[0] = 1.5, n.posicao[1] = -2, n.posicao[2] = 100;
    // Six-decimal output keeps the sign of -0.0 and rounds 2.05e-10 to 0.000000.
    n.direcao[0] = -0.0, n.direcao[1] = 1, n.direcao[2] = 2.05e-10;
    n.vel = 10, n.pitch = -2.5, n.yaw = 0.0125, n.roll = 4;
    OutputCapture out;
    printStepReport(*s, out.file());
    EXPECT_EQ("\t Nave corrente: 3\t Posicao da camera corrente: 50 metros\n"
              "Posicao:\t(1.500000, -2.000000, 100.000000)\n"
              "Direcao:\t(-0.000000, 1.000000, 0.000000)\n"
              "vel = 10.000000\t pitch = -2.500000\t yaw = 0.012500\t roll = 4.000000  \n\n",
              out.text());
}

}  // namespace
