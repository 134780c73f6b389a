#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <fstream>
#include <sstream>

#include "e2e/program_session.h"
#include "e2e/reference_model.h"

namespace {

const char* const TITLE = "KTV2381  TR4 - ***Aerovanta***";

const char* const threeNaves =
    "-50 50\n-50 50\n0 3\n0 3\nterra.txt\n3\n"
    "0 0 100 90 0 0 0\n"
    "10 -20 80 90 0 45 0\n"
    "-5 5 60 90 30 -20 0\n";
const char* const terrain = "1 2 3\n4 5 6\n7 8 9\n";

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string transcript(const char* name) { return fileText(std::string(TRANSCRIPT_DIR) + "/" + name); }

TEST(Program, EchoesThenOpensItsWindowAndEndsOnQ)
{
    ProgramSession program({{"input.txt", threeNaves}, {"terra.txt", terrain}});
    ASSERT_TRUE(program.waitForWindow());
    const std::string echo = transcript("three_naves_echo.txt");
    ASSERT_FALSE(echo.empty());
    EXPECT_EQ(echo, ReferenceRun(threeNaves).text());
    EXPECT_EQ(echo, program.standardOutput());
    EXPECT_EQ(TITLE, commandOutput("xdotool getwindowname " + program.windowId()));
    const std::string geometry = commandOutput("xdotool getwindowgeometry " + program.windowId());
    EXPECT_NE(std::string::npos, geometry.find("Position: 100,100")) << geometry;
    EXPECT_NE(std::string::npos, geometry.find("Geometry: 400x300")) << geometry;
    program.key("q");
    EXPECT_EQ(0, program.waitForExit(5));
    EXPECT_EQ(echo, program.standardOutput());
    EXPECT_EQ("", program.standardError());
}

TEST(Program, FliesTheScenarioOfTheFolderItIsGiven)
{
    ProgramSession program({{"input.txt", "1 2 3 4 5 6 7 8 ignorado.txt 0\n"},
                            {"cenario/", ""},
                            {"cenario/input.txt", threeNaves},
                            {"cenario/terra.txt", terrain}},
                           StartArguments({"cenario"}));
    ASSERT_TRUE(program.waitForWindow());
    program.key("q");
    EXPECT_EQ(0, program.waitForExit(5));
    EXPECT_EQ(transcript("three_naves_echo.txt"), program.standardOutput());
    EXPECT_EQ("", program.standardError());
}

// Without a display: none of these may open a window or read a file.
TEST(Program, AnswersHelpVersionAndWrongArgumentsWithoutAWindow)
{
    struct Row {
        const char* expectedStart;
        const char* expectedStatus;
        const char* arguments;
    };
    const Row rows[] = {
        {"uso: flightsim [PASTA]", "0", "--help"},
        {"uso: flightsim [PASTA]", "0", "-h"},
        {"flightsim 1.", "0", "--version"},
        {"", "2", "/nao/existe"},
        {"", "2", "/etc/passwd"},
        {"", "2", "-z"},
    };
    for (const Row& row : rows) {
        const std::string run = std::string("cd /tmp && env -u DISPLAY '") + FLIGHTSIM_PATH + "' " +
                                row.arguments;
        const std::string out = commandOutput(run + " 2>/dev/null; echo \"status $?\"");
        EXPECT_EQ(0u, out.find(row.expectedStart)) << row.arguments << ": " << out;
        EXPECT_NE(std::string::npos, out.find(std::string("status ") + row.expectedStatus)) << out;
        const std::string err = commandOutput(run + " 2>&1 >/dev/null");
        EXPECT_EQ(row.expectedStatus == std::string("0") ? 0 : 1, std::count(err.begin(), err.end(), '\n') + !err.empty())
            << row.arguments << ": " << err;
    }
}

// What --help offers is what the program does: GLUT's options without a
// size or a position, which the program sets itself, and a manual page that
// can be read as it says (here in a build tree: with its path).
TEST(Program, HelpOffersNoGeometryAndNamesAManualPageItFinds)
{
    const std::string usage = commandOutput(std::string("env -u DISPLAY '") + FLIGHTSIM_PATH + "' --help");
    EXPECT_EQ(std::string::npos, usage.find("geometry")) << usage;
    EXPECT_NE(std::string::npos, usage.find("o tamanho e a posicao da\n                    janela sao sempre os do programa"))
        << usage;
    const std::string manualLine = usage.substr(usage.rfind('\n') + 1);
    const std::string command = "Manual: man -l ";
    ASSERT_EQ(0u, manualLine.find(command)) << manualLine;
    const std::string page = manualLine.substr(command.size());
    const std::string sourcePage = std::string(TRANSCRIPT_DIR) + "/../../../docs/flightsim.6";
    EXPECT_EQ(fileText(sourcePage), fileText(page)) << page;
    EXPECT_EQ("", commandOutput("MANROFFSEQ='' man -l '" + page + "' 2>&1 >/dev/null")) << page;
}

// Without a display the echo comes first, as always, then one line that says
// what to do instead of GLUT's own message, and the status of the program's
// other errors.
TEST(Program, WithoutADisplaySaysToSetOneAfterTheEcho)
{
    char pattern[] = "/tmp/flightsim-sem-display-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    std::ofstream(folder + "/input.txt") << threeNaves;
    std::ofstream(folder + "/terra.txt") << terrain;
    const std::string advice = ", ou rode sob um servidor X virtual (por exemplo xvfb-run flightsim PASTA)\n";
    struct Row {
        std::string expectedError;
        const char* environment;
        const char* arguments;
    };
    const Row rows[] = {
        {"erro: nenhum display X (DISPLAY nao definido): defina DISPLAY" + advice, "-u DISPLAY", ""},
        {"erro: nao foi possivel abrir o display X \":9999\": confira DISPLAY" + advice, "DISPLAY=:9999", ""},
        {"erro: nao foi possivel abrir o display X \":9998\": confira DISPLAY" + advice, "-u DISPLAY",
         "-display :9998"},
    };
    for (const Row& row : rows) {
        const std::string run = "cd / && env " + std::string(row.environment) + " '" + FLIGHTSIM_PATH + "' " +
                                folder + " " + row.arguments;
        EXPECT_EQ(transcript("three_naves_echo.txt") + "status 2",
                  commandOutput(run + " 2>/dev/null; echo \"status $?\"")) << run;
        EXPECT_EQ(row.expectedError, commandOutput(run + " 2>&1 >/dev/null; echo")) << run;
    }
    std::system(("rm -rf '" + folder + "'").c_str());
}

// Drives the program and the reference side by side.
struct Both {
    ProgramSession& program;
    ReferenceRun& expected;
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
    void singleStep()
    {
        EXPECT_TRUE(program.singleStep());
        expected.leftRelease();
    }
    void leftReleaseWhileRunning() { program.click(1); }
    void pauseOrResume()
    {
        program.click(3);
        expected.rightRelease();
    }
};

TEST(Program, ScriptedSessionPrintsExactlyWhatTheControlsAndStepsGive)
{
    ProgramSession program({{"input.txt", threeNaves}, {"terra.txt", terrain}});
    ASSERT_TRUE(program.waitForWindow());
    ReferenceRun expected(threeNaves);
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
    both.leftReleaseWhileRunning();
    both.pauseOrResume();
    both.singleStep();

    program.key("q");
    EXPECT_EQ(0, program.waitForExit(5));
    const std::string text = program.standardOutput();
    const std::string written = transcript("scripted_session.txt");
    EXPECT_EQ(written, expected.text());
    EXPECT_EQ(written, text);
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

// Hundreds of steps with all three rates set: a single-precision rounding
// lost or added anywhere in the step shows in the printed digits.
TEST(Program, LongFlightWithEveryRatePrintsWhatTheReferenceComputes)
{
    const char* const scenario = "-50 50\n-50 50\n0 3\n0 3\nterra.txt\n1\n0 0 500 90 30 45 0\n";
    ProgramSession program({{"input.txt", scenario}, {"terra.txt", terrain}});
    ASSERT_TRUE(program.waitForWindow());
    ReferenceRun expected(scenario);
    Both both{program, expected};
    expected.frame();
    both.pauseOrResume();
    both.pointer(390, 20);
    both.key("a", 'a');
    for (int k = 0; k < 3; ++k)
        both.key("c", 'c');
    for (int step = 0; step < 300 && !testing::Test::HasFailure(); ++step)
        both.singleStep();
    program.key("q");
    EXPECT_EQ(0, program.waitForExit(5));
    EXPECT_EQ(expected.text(), program.standardOutput());
}

}  // namespace
