#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "controls/controls.h"
#include "e2e/program_session.h"
#include "flight/step.h"
#include "main/tick.h"
#include "scenario/scenario.h"
#include "support/text_files.h"

namespace {

const char* const TITLE = "KTV2381  TR4 - ***Aerovanta***";

// What the program must print for a sequence of events, from the same state
// changes applied without a window: each key and each single step draws one
// frame, and each frame is one step of the current aircraft.
class ExpectedRun {
public:
    explicit ExpectedRun(const std::string& scenario)
    {
        FILE* in = fileWithText(scenario);
        readScenarioFrom(in, "input.txt", model_);
        std::fclose(in);
        printLoadEcho(model_, out_.file());
        model_.windowWidth = 400, model_.windowHeight = 300;
    }
    void frame() { stepNave(model_, model_.naveCorrente); }
    void key(unsigned char key)
    {
        applyKey(model_, key);
        frame();
    }
    void pointer(int x, int y) { applyPointer(model_, x, y); }
    void button(int button)
    {
        applyMouseButton(model_, button, BUTTON_UP, out_.file());
        if (runTick(model_, out_.file()))
            frame();
    }
    std::string text() { return out_.text(); }
    SimState& state() { return model_; }

private:
    SimState model_{};
    OutputCapture out_;
};

const char* const threeNaves =
    "-50 50\n-50 50\n0 3\n0 3\nterra.txt\n3\n"
    "0 0 100 90 0 0 0\n"
    "10 -20 80 90 0 45 0\n"
    "-5 5 60 90 30 -20 0\n";
const char* const terrain = "1 2 3\n4 5 6\n7 8 9\n";

TEST(Program, EchoesThenOpensItsWindowAndEndsOnQ)
{
    ProgramSession program({{"input.txt", threeNaves}, {"terra.txt", terrain}});
    ASSERT_TRUE(program.waitForWindow());
    ExpectedRun expected(threeNaves);
    EXPECT_EQ(expected.text(), program.standardOutput());
    EXPECT_EQ(TITLE, commandOutput("xdotool getwindowname " + program.windowId()));
    const std::string geometry = commandOutput("xdotool getwindowgeometry " + program.windowId());
    EXPECT_NE(std::string::npos, geometry.find("Position: 100,100")) << geometry;
    EXPECT_NE(std::string::npos, geometry.find("Geometry: 400x300")) << geometry;
    program.key("q");
    EXPECT_EQ(0, program.waitForExit(5));
    EXPECT_EQ(expected.text(), program.standardOutput());
    EXPECT_EQ("", program.standardError());
}

// Drives the program and the expected run side by side.
struct Both {
    ProgramSession& program;
    ExpectedRun& expected;
    void key(const char* name, unsigned char character)
    {
        program.key(name);
        expected.key(character);
    }
    void pointer(int x, int y)
    {
        program.pointer(x, y);
        expected.pointer(x, y);
    }
    void click(int xButton, int button)
    {
        program.click(xButton);
        expected.button(button);
    }
    void singleStep() { click(1, BUTTON_LEFT); }
    void pauseOrResume() { click(3, BUTTON_RIGHT); }
};

TEST(Program, ScriptedSessionPrintsExactlyWhatTheControlsAndStepsGive)
{
    ProgramSession program({{"input.txt", threeNaves}, {"terra.txt", terrain}});
    ASSERT_TRUE(program.waitForWindow());
    ExpectedRun expected(threeNaves);
    Both both{program, expected};

    // The first aircraft has no speed and no rates: however many frames ran
    // before the pause, only the first one changed it.
    expected.frame();
    both.pauseOrResume();

    both.pointer(0, 0);
    both.singleStep();
    both.key("a", 'a');
    both.key("a", 'a');
    both.key("c", 'c');
    both.singleStep();
    both.pointer(399, 299);
    both.singleStep();
    both.key("Escape", 27);
    both.key("Return", '\r');
    both.key("space", ' ');
    both.key("1", '1');
    EXPECT_TRUE(program.running());
    both.singleStep();
    both.pointer(201, 150);
    both.key("b", 'b');
    both.singleStep();
    both.key("B", 'B');
    both.singleStep();
    both.key("b", 'b');
    both.singleStep();
    both.key("d", 'd');
    both.key("d", 'd');
    both.key("D", 'D');
    both.singleStep();
    both.key("v", 'v');
    both.singleStep();
    both.pointer(200, 150);
    both.singleStep();
    both.key("V", 'v');
    both.key("v", 'v');
    both.singleStep();

    // Still and level again: running frames change nothing, so a left release
    // while running can be checked to do nothing.
    both.key("s", 's');
    both.key("x", 'x');
    both.pointer(200, 150);
    both.pauseOrResume();
    expected.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    both.singleStep();
    both.pauseOrResume();
    both.singleStep();

    program.key("q");
    EXPECT_EQ(0, program.waitForExit(5));
    const std::string text = program.standardOutput();
    EXPECT_EQ(expected.text(), text);
    EXPECT_EQ("", program.standardError());

    // The pointer's edge values, as the window reports them. At the middle the
    // formula's change of sign leaves a negative zero.
    for (const char* rates : {"pitch = -2.500000\t yaw = -2.500000", "pitch = 2.483333\t yaw = 2.487500",
                              "pitch = -0.000000\t yaw = 0.012500", "pitch = -0.000000\t yaw = -0.000000"})
        EXPECT_NE(std::string::npos, text.find(rates)) << rates;
    for (const char* line : {"\t Nave corrente: 2\t Posicao da camera corrente: 0 metros\n",
                             "\t Nave corrente: 1\t Posicao da camera corrente: 100 metros\n",
                             "\t Nave corrente: 1\t Posicao da camera corrente: 50 metros\n",
                             "vel = -5.000000\t"})
        EXPECT_NE(std::string::npos, text.find(line)) << line;
}

}  // namespace
