/*
 * Checks how the start arguments turn into a StartRequest, and the exact Portuguese wording of the
 * messages a user gets back. Most tests are tables: a row's arguments go through parse, which
 * builds an argv as main would get it, calls parseStartArguments and returns the request, with
 * what stayed in argv beside it. Message texts are compared literally, so rewording one in the
 * program means changing it here too. The tests share no variables, but one moves the working
 * directory of the whole process and has to put it back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "main/advice.h"
#include "main/command_line.h"

namespace {

// Holds both results of one parsing: the request, and the arguments still in argv afterwards,
// without the program name.
struct Parsed {
    StartRequest request;
    std::vector<std::string> leftForGlut;
};

// Takes the arguments by value because it adds to them and hands out writable pointers into them.
// What stays in argv is copied into strings of its own before those pointers die with the local
// vector.
Parsed parse(std::vector<std::string> arguments)
{
    // The program name takes place 0, as in main. It has to go in before the pointers are taken,
    // since an insertion moves the strings and would leave the pointers dangling.
    arguments.insert(arguments.begin(), "flightsim");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    // The null closes argv as the C convention asks. argc is counted from the strings, so the null
    // is not part of it.
    argv.push_back(nullptr);
    int argc = int(arguments.size());
    // The parser takes its own arguments out of argv and lowers argc. With -display :7 /tmp
    // -iconic, argc goes from 5 to 4 and argv reads flightsim, -display, :7, -iconic, null.
    Parsed parsed{parseStartArguments(argc, argv.data()), {}};
    for (int k = 1; k < argc; ++k)
        parsed.leftForGlut.emplace_back(argv[k]);
    // After the removal the null must have moved down with the arguments, so that argv[argc] still
    // ends the list for whoever reads it next.
    EXPECT_EQ(nullptr, argv[argc]);
    return parsed;
}

// The rows lean on the machine's file system: /tmp and / must be folders, /etc/passwd a file that
// is not a folder, and /nao/existe must be absent.
TEST(CommandLine, FolderHelpVersionAndGlutOptions)
{
    struct Row {
        StartAction expectedAction;
        const char* expectedFolder;
        std::vector<std::string> expectedForGlut;
        std::vector<std::string> arguments;
    };
    // Help wins over a folder and over --check, while --check and a folder may come in either
    // order. A second folder is refused, as is an option that is neither the program's nor GLUT's,
    // such as -x.
    const Row rows[] = {
        {StartAction::Fly, "", {}, {}},
        {StartAction::Fly, "/tmp", {}, {"/tmp"}},
        {StartAction::Fly, "/tmp", {"-display", ":7", "-iconic"}, {"-display", ":7", "/tmp", "-iconic"}},
        {StartAction::Fly, "", {"-geometry", "800x600", "-sync"}, {"-geometry", "800x600", "-sync"}},
        {StartAction::Help, "", {}, {"--help"}},
        {StartAction::Help, "", {}, {"/tmp", "-h"}},
        {StartAction::Version, "", {}, {"--version"}},
        {StartAction::Check, "", {}, {"--check"}},
        {StartAction::Check, "/tmp", {}, {"--check", "/tmp"}},
        {StartAction::Check, "/tmp", {}, {"/tmp", "--check"}},
        {StartAction::Help, "", {}, {"--check", "--help"}},
        {StartAction::Fail, "", {}, {"--check", "/nao/existe"}},
        {StartAction::Fail, "", {}, {"/nao/existe"}},
        {StartAction::Fail, "", {}, {"/etc/passwd"}},
        {StartAction::Fail, "", {}, {"/tmp", "/"}},
        {StartAction::Fail, "", {}, {"-x"}},
    };
    for (const Row& row : rows) {
        const Parsed parsed = parse(row.arguments);
        // The arguments go with each expectation, because a failure inside the loop would
        // otherwise not tell which row it came from.
        const std::string trace = testing::PrintToString(row.arguments);
        EXPECT_EQ(row.expectedAction, parsed.request.action) << trace;
        // The folder is compared for refused and help rows too: "/tmp" with "-h", or "/tmp" with
        // "/", must give an empty folder, not the first one seen.
        EXPECT_EQ(row.expectedFolder, parsed.request.folder) << trace;
        // What is left for GLUT matters just when the program goes on to fly. In the other rows
        // the empty list is a filler and is not compared.
        if (row.expectedAction == StartAction::Fly) {
            EXPECT_EQ(row.expectedForGlut, parsed.leftForGlut) << trace;
        }
        // Ties the two ways of telling a failure together: a problem text is present exactly when
        // the action is Fail.
        EXPECT_EQ(row.expectedAction == StartAction::Fail, !parsed.request.problem.empty()) << trace;
    }
}

TEST(CommandLine, ProblemsAreOneLineNamingTheArgument)
{
    // One argument for each kind of refusal: a path that does not exist, a path that is not a
    // folder, and an unknown option.
    for (const char* argument : {"/nao/existe", "/etc/passwd", "-x"}) {
        const std::string problem = parse({argument}).request.problem;
        EXPECT_NE(std::string::npos, problem.find(argument)) << problem;
        EXPECT_EQ(std::string::npos, problem.find('\n')) << problem;
    }
}

TEST(CommandLine, GlutFailuresSayWhatToDo)
{
    // The common ending of the messages about a display that did not open. The last row goes
    // without it: its text names display ':1' too, but is not a failure to open one, so it passes
    // unchanged after "o GLUT parou: ".
    const std::string advice = ", ou rode sob um servidor X virtual (por exemplo xvfb-run flightsim PASTA)";
    struct Row {
        std::string expected;
        const char* glutMessage;
    };
    // The display name is cut out of GLUT's single quotes and put in double ones: ':1' becomes
    // ":1". An empty name chooses the other sentence, that DISPLAY is not defined.
    const Row rows[] = {
        {"nenhum display X (DISPLAY nao definido): defina DISPLAY" + advice, "failed to open display ''"},
        {"nao foi possivel abrir o display X \":1\": confira DISPLAY" + advice, "failed to open display ':1'"},
        {"nao foi possivel abrir o display X \"host:0.0\": confira DISPLAY" + advice,
         "failed to open display 'host:0.0'"},
        {"o GLUT parou: OpenGL GLX extension not supported by display ':1'",
         "OpenGL GLX extension not supported by display ':1'"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, glutFailure(row.glutMessage)) << row.glutMessage;
}

#ifndef __EMSCRIPTEN__
// The advice of a start without input.txt says where it looked: the folder
// given is searched as the working one.
TEST(CommandLine, ScenarioAdviceNamesTheFolderSearched)
{
    char before[4096];
    // The fatal assertion stops the test before it moves if getcwd fails, for example because the
    // path does not fit the buffer; there would be no way back.
    ASSERT_NE(nullptr, getcwd(before, sizeof before));
    ASSERT_EQ(0, chdir("/tmp"));
    // Both calls must run while /tmp is the working directory. They then name the same folder, and
    // just the wording tells a folder that was given from the current one.
    const std::string given = scenarioAdvice("/tmp"), current = scenarioAdvice("");
    // Back to the first folder, since later tests in this process would otherwise resolve relative
    // names from /tmp.
    ASSERT_EQ(0, chdir(before));
    // Position 0 means the advice begins with this text. What follows "flightsim ", the example's
    // name, is left open.
    EXPECT_EQ(0u, given.find("procurado na pasta dada, /tmp; passe a pasta de um cenario, por exemplo flightsim "))
        << given;
    EXPECT_EQ(0u, current.find("procurado na pasta atual, /tmp; para voar um cenario, rode o programa na pasta "
                               "dele ou passe a pasta: flightsim PASTA (por exemplo flightsim "))
        << current;
}
#else
// Built for the page, the advice names what the page offers, whatever the
// folder.
TEST(CommandLine, ScenarioAdviceNamesThePagesButtons)
{
    EXPECT_EQ("abra com \"Abrir\" (ou solte na página) os arquivos de um cenário, com o seu input.txt, ou a pasta deles",
              scenarioAdvice("cenario"));
    EXPECT_EQ("veja todos em \"O que a conferência encontra\"", allFindingsAdvice("cenario"));
    EXPECT_EQ("confira a fita sobre o cenário com que ela foi gravada", otherScenarioAdvice());
    EXPECT_EQ("entre os arquivos do cenário", placeSearched("/cenario"));
}
#endif

TEST(CommandLine, TapeOptions)
{
    // expectedProblem leaves out the ending that the messages share; an empty one means that no
    // problem is expected.
    struct Row {
        StartAction expectedAction;
        const char* expectedRecord;
        const char* expectedReplay;
        bool expectedVerify, expectedForce;
        const char* expectedProblem;
        std::vector<std::string> arguments;
    };
    const char* const advice = "; veja flightsim --help";
    // A replay opens the window (Watch) unless --no-window or --verify is there, which make it
    // Replay. The word after --replay is taken as the tape's name even when it looks like an
    // option, as "-x" does. With --frames q and --no-window, the complaint is about the
    // combination and not about the value q.
    const Row rows[] = {
        {StartAction::Fly, "v.fita", "", false, false, "", {"--record", "v.fita"}},
        {StartAction::Fly, "v.fita", "", false, true, "", {"--force", "--record", "v.fita", "/tmp"}},
        {StartAction::Replay, "", "v.fita", false, false, "", {"--replay", "v.fita", "--no-window"}},
        {StartAction::Replay, "", "v.fita", true, false, "", {"/tmp", "--verify", "--replay", "v.fita"}},
        {StartAction::Replay, "", "-x", true, true, "", {"--replay", "-x", "--verify", "--no-window", "--force"}},
        {StartAction::Fail, "", "", false, false, "--record precisa do nome da fita", {"--record"}},
        {StartAction::Watch, "", "v.fita", false, false, "", {"--replay", "v.fita"}},
        {StartAction::Watch, "b", "a", false, true, "", {"--replay", "a", "--record", "b", "--force"}},
        {StartAction::Fail, "", "", false, false, "--record com --replay vale so na janela (sem --no-window nem --verify)",
         {"--record", "a", "--replay", "b", "--verify"}},
        {StartAction::Fail, "", "", false, false,
         "--speed e --frames valem so com --replay FITA na janela (sem --no-window nem --verify)",
         {"--replay", "a", "--no-window", "--frames", "q"}},
        {StartAction::Fail, "", "", false, false,
         "--speed e --frames valem so com --replay FITA na janela (sem --no-window nem --verify)",
         {"--speed", "2"}},
        {StartAction::Fail, "", "", false, false, "--no-window vale so com --replay FITA", {"--no-window"}},
        {StartAction::Fail, "", "", false, false, "--check nao se usa com --record nem --replay",
         {"--check", "--record", "a"}},
        {StartAction::Fail, "", "", false, false,
         "--verify e --telemetry sem --replay conferem fitas: nao se usam com --record",
         {"--record", "a", "--verify", "b.fita"}},
    };
    for (const Row& row : rows) {
        const StartRequest request = parse(row.arguments).request;
        const std::string trace = testing::PrintToString(row.arguments);
        EXPECT_EQ(row.expectedAction, request.action) << trace;
        EXPECT_EQ(*row.expectedProblem ? std::string(row.expectedProblem) + advice : "", request.problem) << trace;
        // For a refused row the remaining columns are fillers, so the comparison ends with the
        // message.
        if (row.expectedAction == StartAction::Fail)
            continue;
        EXPECT_EQ(row.expectedRecord, request.recordTape) << trace;
        EXPECT_EQ(row.expectedReplay, request.replayTape) << trace;
        EXPECT_EQ(row.expectedVerify, request.verify) << trace;
        EXPECT_EQ(row.expectedForce, request.force) << trace;
    }
}

// --telemetry FILE with --replay; --verify or --telemetry FOLDER without it
// review many tapes, every name that is not a folder a tape.
TEST(CommandLine, TelemetryAndManyTapes)
{
    struct Row {
        StartAction expectedAction;
        const char* expectedTelemetry;
        std::vector<std::string> expectedTapes;
        const char* expectedFolder;
        const char* expectedProblem;
        std::vector<std::string> arguments;
    };
    const char* const noTapes = "--verify e --telemetry sem --replay precisam de uma fita ou mais: --verify FITA... "
                                "ou --telemetry PASTA FITA...";
    const char* const noWindow = "--telemetry nao abre janela: nao se usa com --record, --speed nem --frames";
    // Without --replay, a name that is not a folder counts as a tape even if nothing exists there,
    // so /nao/existe is accepted. With --replay the tape is already named, and a stray a.fita is
    // taken for a scenario folder and refused. --verify takes no value of its own: the /tmp after
    // it is the folder.
    const Row rows[] = {
        {StartAction::Replay, "v.csv", {}, "", "", {"--replay", "v.fita", "--telemetry", "v.csv"}},
        {StartAction::Replay, "v.csv", {}, "/tmp", "", {"--telemetry=v.csv", "--replay", "v.fita", "--verify", "/tmp"}},
        {StartAction::Review, "", {"a.fita", "b.fita"}, "/tmp", "", {"--verify", "a.fita", "/tmp", "b.fita"}},
        {StartAction::Review, "csv", {"a.fita"}, "", "", {"a.fita", "--telemetry", "csv"}},
        {StartAction::Review, "csv", {"/nao/existe"}, "/tmp", "", {"--telemetry", "csv", "--verify", "/tmp", "/nao/existe"}},
        {StartAction::Fail, "", {}, "", noTapes, {"--verify"}},
        {StartAction::Fail, "", {}, "", noTapes, {"--telemetry", "csv", "/tmp"}},
        {StartAction::Fail, "", {}, "", "mais de uma pasta de cenario: \"/tmp\" e \"/\"", {"--verify", "a", "/tmp", "/"}},
        {StartAction::Fail, "", {}, "", noWindow, {"--replay", "v.fita", "--telemetry", "v.csv", "--speed", "2"}},
        {StartAction::Fail, "", {}, "", noWindow, {"--replay", "v.fita", "--telemetry", "v.csv", "--record", "n"}},
        {StartAction::Fail, "", {}, "", "--check nao se usa com --verify nem --telemetry", {"--check", "--verify", "a"}},
        {StartAction::Fail, "", {}, "", "--telemetry precisa de um arquivo (com --replay) ou de uma pasta",
         {"--telemetry"}},
        {StartAction::Fail, "", {}, "", "a pasta do cenario \"a.fita\" nao existe", {"--replay", "v", "a.fita"}},
    };
    for (const Row& row : rows) {
        const StartRequest request = parse(row.arguments).request;
        const std::string trace = testing::PrintToString(row.arguments);
        EXPECT_EQ(row.expectedAction, request.action) << trace;
        EXPECT_EQ(*row.expectedProblem ? std::string(row.expectedProblem) + "; veja flightsim --help" : "",
                  request.problem)
            << trace;
        if (row.expectedAction == StartAction::Fail)
            continue;
        EXPECT_EQ(row.expectedTelemetry, request.telemetry) << trace;
        // Tapes keep the order of the command line with the folder taken out from between them:
        // a.fita /tmp b.fita gives a.fita, b.fita and the folder /tmp.
        EXPECT_EQ(row.expectedTapes, request.tapes) << trace;
        EXPECT_EQ(row.expectedFolder, request.folder) << trace;
    }
}

TEST(CommandLine, SpeedFromAQuarterToEight)
{
    struct Row {
        double expectedSpeed;  // 0: refused
        const char* value;
    };
    // Both limits are accepted, and 0.24 and 8.01 fall just outside. The whole text must be a
    // number, so 2e0 passes and 2x does not. nan needs its row because it compares false with both
    // limits, and a test for "too small or too large" alone would let it in.
    const Row rows[] = {{0.25, "0.25"}, {8, "8"}, {1.5, "1.5"}, {2, "2e0"}, {0, "0.24"}, {0, "8.01"},
                        {0, "-1"},      {0, "dois"}, {0, "2x"}, {0, ""},      {0, "nan"}};
    for (const Row& row : rows) {
        const StartRequest request = parse({"--replay", "v.fita", "--speed", row.value}).request;
        // Zero can stand for a refusal because it lies below the smallest speed allowed.
        if (row.expectedSpeed == 0) {
            EXPECT_EQ(std::string("--speed precisa de um numero de 0.25 a 8, nao \"") + row.value +
                          "\"; veja flightsim --help",
                      request.problem);
            continue;
        }
        EXPECT_EQ(StartAction::Watch, request.action) << row.value;
        // Exact comparison works here, as 0.25, 1.5, 2 and 8 have exact binary forms.
        EXPECT_EQ(row.expectedSpeed, request.speed) << row.value;
    }
    // A missing value is told apart from an empty one: the message here ends without the quoted
    // value, where the "" row expects nao "".
    EXPECT_EQ("--speed precisa de um numero de 0.25 a 8; veja flightsim --help",
              parse({"--replay", "v.fita", "--speed"}).request.problem);
}

}  // namespace
