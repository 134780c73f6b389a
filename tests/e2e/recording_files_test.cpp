// What a recorded flight leaves in the folders a user sees: the tape alone,
// under its one name; and its standard output, which reaches a pipe as it
// is printed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "e2e/program_session.h"
#include "e2e/x_window.h"
#include "main/program.h"
#include "support/text_files.h"

namespace {

const std::string islandFolder = std::string(TAPE_DIR) + "/island";

std::map<std::string, std::string> islandFiles()
{
    return {{"input.txt", fileText(islandFolder + "/input.txt")},
            {"terreno.txt", fileText(islandFolder + "/terreno.txt")}};
}

std::string listed(const std::set<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += " \"" + name + "\"";
    return text;
}

// However a recording ends and whatever was there, the folder of the tape
// holds the tape and nothing else: no hidden file the tape was written as,
// no second name of it (one link), no old tape; and the tape verifies.
TEST(RecordingFiles, NothingButTheTapeIsLeftBesideIt)
{
    struct Row {
        const char* what;
        bool oldTape;
        std::vector<std::string> arguments;  // FITA is the tape's path
        std::function<void(ProgramSession&)> fly;
    };
    const std::string replayed = islandFolder + "/voo.fita";
    const Row rows[] = {
        {"uma fita nova, q", false, {"--record", "FITA"}, [](ProgramSession& p) { p.key("a"); p.key("q"); }},
        {"a janela fechada", false, {"--record", "FITA"},
         [](ProgramSession& p) { p.key("a"); EXPECT_TRUE(closeWindow(p.windowId())); }},
        {"--force sobre uma fita velha", true, {"--record", "FITA", "--force"},
         [](ProgramSession& p) { p.key("d"); p.key("q"); }},
        {"uma reproducao assumida", false, {"--replay", replayed, "--record", "FITA"},
         [](ProgramSession& p) { p.takeOver(); p.key("a"); p.key("q"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TemporaryFolder scratch;
        const std::string tape = scratch.path("voo.fita");
        if (row.oldTape) {
            ASSERT_TRUE(scratch.write("voo.fita", "fita velha\n"));
        }
        std::vector<std::string> words = row.arguments;
        for (std::string& word : words)
            if (word == "FITA")
                word = tape;
        ProgramSession program(islandFiles(), StartArguments(words));
        ASSERT_TRUE(program.waitForWindow()) << program.standardError();
        row.fly(program);
        ASSERT_EQ(0, program.waitForExit()) << program.standardError();
        EXPECT_EQ(" \"voo.fita\"", listed(namesIn(scratch.path())));
        struct stat status {};
        ASSERT_EQ(0, stat(tape.c_str(), &status));
        EXPECT_EQ(1u, status.st_nlink) << "nomes da fita";
        EXPECT_EQ("reproduz", commandOutput("'" + std::string(FLIGHTSIM_PATH) + "' --replay '" + tape +
                                            "' --verify '" + islandFolder + "' 2>&1"));
    }
}

bool xdotool(const std::string& arguments)
{
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// What the pipe holds now, without waiting for more.
std::string pipeHolds(int pipe)
{
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(pipe, buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(got));
    return text;
}

// Standard output into a pipe, as `flightsim PASTA | tee log` gives it, in
// a flight not recorded (a tape's checkpoints take the console's bytes as
// they go): once the window shows, the whole echo is in the pipe (printed
// before the window opens), not held until the first report or the end.
TEST(RecordingFiles, TheEchoReachesAPipeOnceItIsPrinted)
{
    TemporaryFolder scratch;
    for (const auto& [name, bytes] : islandFiles())
        ASSERT_TRUE(scratch.write(name, bytes));
    int ends[2];
    ASSERT_EQ(0, pipe(ends));
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(ends[1], 1);
        close(ends[0]);
        close(ends[1]);
        dup2(open(scratch.path("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        execl(FLIGHTSIM_PATH, FLIGHTSIM_PATH, scratch.path().c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    std::string pattern = "^";
    for (const char* c = WINDOW_TITLE; *c; ++c)
        pattern += *c == '*' ? std::string("\\*") : std::string(1, *c);
    const std::string window =
        commandOutput("timeout 60 xdotool search --sync --onlyvisible --name '" + pattern + "$' | head -1");
    const std::string held = pipeHolds(ends[0]);
    EXPECT_FALSE(window.empty()) << fileText(scratch.path("stderr.txt"));
    EXPECT_EQ(fileText(std::string(TAPE_DIR) + "/../web/island_echo.txt"), held);
    // q ends the flight; xdotool may fail on the release it sends to the
    // closed window.
    if (!window.empty())
        xdotool("key --window " + window + " q");
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &status, WNOHANG) == 0)
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    close(ends[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << fileText(scratch.path("stderr.txt"));
}

}  // namespace
