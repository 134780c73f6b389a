#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <fstream>

#include "e2e/program_session.h"
#include "support/text_files.h"

namespace {

const char* const TITLE = "KTV2381  TR4 - ***Aerovanta***";

const char* const threeNaves =
    "-50 50\n-50 50\n0 3\n0 3\nterra.txt\n3\n"
    "0 0 100 90 0 0 0\n"
    "10 -20 80 90 0 45 0\n"
    "-5 5 60 90 30 -20 0\n";
const char* const terrain = "1 2 3\n4 5 6\n7 8 9\n";

// The transcripts are computed, from the documented arithmetic with every
// rounding spelled out, by tests/e2e/expected_transcripts.py, which replays
// the events of each session below.
std::string transcript(const char* name) { return fileText(std::string(TRANSCRIPT_DIR) + "/" + name); }

TEST(Program, EchoesThenOpensItsWindowAndEndsOnQ)
{
    ProgramSession program({{"input.txt", threeNaves}, {"terra.txt", terrain}});
    ASSERT_TRUE(program.waitForWindow());
    const std::string echo = transcript("three_naves_echo.txt");
    ASSERT_FALSE(echo.empty());
    EXPECT_EQ(echo, program.standardOutput());
    EXPECT_EQ(TITLE, commandOutput("xdotool getwindowname " + program.windowId()));
    const std::string geometry = commandOutput("xdotool getwindowgeometry " + program.windowId());
    EXPECT_NE(std::string::npos, geometry.find("Position: 100,100")) << geometry;
    EXPECT_NE(std::string::npos, geometry.find("Geometry: 400x300")) << geometry;
    program.key("q");
    EXPECT_EQ(0, program.waitForExit());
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
    EXPECT_EQ(0, program.waitForExit());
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
    const std::string folder = newTemporaryFolder("flightsim-sem-display");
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

TEST(Program, ScriptedSessionPrintsExactlyWhatTheControlsAndStepsGive)
{
    ProgramSession program({{"input.txt", threeNaves}, {"terra.txt", terrain}});
    ASSERT_TRUE(program.waitForWindow());
    // The first aircraft has no speed and no rates: however many frames ran
    // before the pause, only the first one changed it.
    program.click(3);

    program.pointer(0, 0);
    EXPECT_TRUE(program.singleStep());
    program.key("a");
    program.key("a");
    program.key("c");
    EXPECT_TRUE(program.singleStep());
    program.pointer(399, 299);
    EXPECT_TRUE(program.singleStep());
    program.key("Escape");
    program.key("Return");
    program.key("space");
    program.key("1");
    EXPECT_TRUE(program.running());
    EXPECT_TRUE(program.singleStep());
    program.pointer(201, 150);
    program.key("b");
    EXPECT_TRUE(program.singleStep());
    program.key("B");
    EXPECT_TRUE(program.singleStep());
    program.key("b");
    EXPECT_TRUE(program.singleStep());
    program.key("d");
    program.key("d");
    program.key("D");
    EXPECT_TRUE(program.singleStep());
    program.key("v");
    EXPECT_TRUE(program.singleStep());
    program.pointer(200, 150);
    EXPECT_TRUE(program.singleStep());
    program.key("V");
    program.key("v");
    EXPECT_TRUE(program.singleStep());

    // Still and level again: running frames change nothing, so a left release
    // while running can be checked to do nothing.
    program.key("s");
    program.key("x");
    program.pointer(200, 150);
    program.click(3);
    program.awaitFrame();
    program.click(1);
    program.click(3);
    EXPECT_TRUE(program.singleStep());

    program.key("q");
    EXPECT_EQ(0, program.waitForExit());
    const std::string text = program.standardOutput();
    EXPECT_EQ(transcript("scripted_session.txt"), text);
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
// lost or added anywhere in the step shows in the printed digits. Checked by
// hand in the transcript:
// - the echo's direction (-0.707107, 0.707107, 0.000000) is (-sin 45, cos 45, 0)
//   for angles (90, 30, 45);
// - every report: vel = 5, pitch = (2 * 20 - 300) * 2.5 / 300 = -2.166667,
//   yaw = (2 * 390 - 400) * 2.5 / 400 = 2.375, roll = 3 * 2 = 6;
// - report 1 is at (-13.739600, 14.389374, 498.387614), 19.96 m from the start:
//   the four 5 m steps of the keys, a little less than 20 m as the path bends;
// - each position is the one before plus 5 times the direction before:
//   report 100 (-420.485385, 141.374585, 400.476932) + 5 * (-0.753894,
//   0.649480, 0.099098) = (-424.254855, 144.621985, 400.972422), within the
//   4e-6 that six printed decimals allow of report 101's (-424.254853,
//   144.621987, 400.972424);
// - the direction turns by the same angle every step, its cosine cos(yaw) *
//   cos(pitch) = 0.998427: directions 1 and 2 (-0.655520, 0.723465, -0.216546)
//   and (-0.646575, 0.713112, -0.270946) have the dot product 0.998427;
// - the direction stays of unit length: report 300's (-0.955437, 0.164949,
//   0.244811) has 1.000000.
TEST(Program, LongFlightWithEveryRatePrintsTheComputedTranscript)
{
    const char* const scenario = "-50 50\n-50 50\n0 3\n0 3\nterra.txt\n1\n0 0 500 90 30 45 0\n";
    ProgramSession program({{"input.txt", scenario}, {"terra.txt", terrain}});
    ASSERT_TRUE(program.waitForWindow());
    program.click(3);
    program.pointer(390, 20);
    program.key("a");
    for (int k = 0; k < 3; ++k)
        program.key("c");
    for (int step = 0; step < 300 && !testing::Test::HasFailure(); ++step)
        EXPECT_TRUE(program.singleStep());
    program.key("q");
    EXPECT_EQ(0, program.waitForExit());
    EXPECT_EQ(transcript("long_flight.txt"), program.standardOutput());
}

}  // namespace
