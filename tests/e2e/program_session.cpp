/*
 * Forks and executes the simulator in a temporary folder, sends it input through xdotool, and
 * learns what happened by polling files it writes. The shared state is an event count and the
 * tape's path: each input call raises the count, then awaitTape() rereads the tape until it holds
 * that many events and enough frames after the last one. An empty path turns those waits into
 * no-ops. waitForWindow() must come before any input, since it finds the window id and sets the
 * first count. running() is the one place outside the destructor that reaps the child, and it
 * keeps the exit status for later calls.
 */
#include "e2e/program_session.h"
#include "e2e/x_window.h"
#include "main/program.h"
#include "support/text_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <thread>

namespace {

// True when xdotool did what it was asked.
bool xdotool(const std::string& arguments)
{
    // The arguments pass through a shell, so callers must hand over words that need no quoting.
    const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// What a tape says of the flight so far, from its whole lines: how many
// events it holds and how many frames were drawn after each of them.
struct TapeProgress {
    // An entry starts at 0 when its event line is read and grows with the frame lines up to the
    // next event.
    std::vector<long long> framesAfter;  // one per event, in order
};

// Matches a whole first word: "tecla" fits "tecla 98" and a bare "tecla", but not "teclas 98".
bool startsWith(const std::string& line, const char* word)
{
    const size_t length = std::strlen(word);
    return line.compare(0, length, word) == 0 && (line.size() == length || line[length] == ' ');
}

// Only lines ended by a new line count, because the program may be halfway through writing the
// last one. For example "janela 5 5\nquadro 1\ntecla 98\nquadro 2\nqua" gives {1, 2}.
TapeProgress tapeProgress(const std::string& tape)
{
    TapeProgress progress;
    size_t from = 0;
    for (size_t end; (end = tape.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string line = tape.substr(from, end - from);
        // An event opens a new entry; a frame line adds its number to the latest one. Frames
        // before the first event are dropped, as there is no entry to add them to.
        if (startsWith(line, "janela") || startsWith(line, "ponteiro") || startsWith(line, "tecla") ||
            startsWith(line, "botao"))
            progress.framesAfter.push_back(0);
        else if ((startsWith(line, "quadro") || startsWith(line, "tique-quadro")) && !progress.framesAfter.empty())
            progress.framesAfter.back() += std::atoll(line.c_str() + line.find(' ') + 1);
    }
    return progress;
}

// Keys that type no character reach no callback of the program.
bool typesNothing(const std::string& keyName)
{
    // key() must not count these: it would wait for a tape event that never comes and fail at the
    // deadline.
    static const std::set<std::string> silent = {
        "Up",      "Down",      "Left",    "Right",     "Home",      "End",       "Prior",     "Next",
        "Page_Up", "Page_Down", "Insert",  "Shift_L",   "Shift_R",   "Control_L", "Control_R", "Alt_L",
        "Alt_R",   "Super_L",   "Super_R", "Caps_Lock", "Num_Lock"};
    // "F5" and "F12" are function keys; "F" alone is a letter and does type something.
    const bool functionKey = keyName.size() > 1 && keyName[0] == 'F' &&
                             keyName.find_first_not_of("0123456789", 1) == std::string::npos;
    return functionKey || silent.count(keyName) > 0;
}

// Facts the tests wait for come within this, on any machine that runs them.
constexpr auto FACT_DEADLINE = std::chrono::seconds(60);

}  // namespace

// Gives an empty string when the command cannot be started or prints nothing; the exit status is
// not passed on.
std::string commandOutput(const std::string& command)
{
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return text;
    char buffer[256];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, got);
    pclose(pipe);
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

ProgramSession::ProgramSession(const std::map<std::string, std::string>& files,
                               const StartArguments& arguments, bool recorded)
{
    folder_ = newTemporaryFolder("flightsim-e2e");
    for (const auto& [name, bytes] : files) {
        if (!name.empty() && name.back() == '/')
            mkdir((folder_ + "/" + name).c_str(), 0755);
        else if (!name.empty() && name.back() == '|')
            mkfifo((folder_ + "/" + name.substr(0, name.size() - 1)).c_str(), 0644);
        else
            std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
    }
    // A copy, because the session may put its own --record in front.
    std::vector<std::string> words = arguments.words;
    const auto has = [&words](const char* option) {
        return std::find(words.begin(), words.end(), option) != words.end();
    };
    const bool anyOption = std::any_of(words.begin(), words.end(),
                                       [](const std::string& word) { return word.rfind("--", 0) == 0; });
    if (has("--record")) {
        // The program resolves a relative tape name inside its folder, so the same path is built
        // here. With --replay the name goes to takenOverTape_ and tape_ stays empty, so events are
        // not waited for until takeOver().
        const auto at = std::find(words.begin(), words.end(), "--record") + 1;
        if (at != words.end())
            (has("--replay") ? takenOverTape_ : tape_) = at->empty() || (*at)[0] == '/' ? *at : folder_ + "/" + *at;
    } else if (!anyOption && recorded) {
        // The tape lies beside the folder, not in it, so the program's folder holds no file the
        // test did not ask for; the destructor removes both.
        tape_ = folder_ + ".fita";
        words.insert(words.begin(), {"--record", tape_});
    }
    // The pointer starts away from the window, so that it sets no rates.
    EXPECT_TRUE(xdotool("mousemove 1000 740")) << "xdotool nao moveu o ponteiro";
    pid_ = fork();
    if (pid_ == 0) {
        // _exit() ends the child without running the exit handlers or flushing the buffers it
        // copied from the test process. The folder change comes first, so that the output files
        // opened next land in it.
        if (chdir(folder_.c_str()) != 0)
            _exit(127);
        dup2(open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        dup2(open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        std::vector<char*> argv{const_cast<char*>(FLIGHTSIM_PATH)};
        for (const std::string& argument : words)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(FLIGHTSIM_PATH, argv.data());
        // Reached only when execv() fails; waitForExit() then gives 127.
        _exit(127);
    }
}

ProgramSession::~ProgramSession()
{
    // running() is false for a failed fork too, which matters because kill() with pid -1 would
    // signal every process it may. Reaping before the removal ensures the program no longer writes
    // into the folder.
    if (running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::system(("rm -rf '" + folder_ + "' '" + folder_ + ".fita'").c_str());
}

bool ProgramSession::waitForWindow()
{
    // xdotool takes the name as a regular expression, so it is anchored at both ends and each '*'
    // escaped: "a*b" becomes "^a\*b$".
    std::string pattern = "^";
    for (const char* c = WINDOW_TITLE; *c; ++c)
        pattern += *c == '*' ? std::string("\\*") : std::string(1, *c);
    const std::string deadline = std::to_string(FACT_DEADLINE.count());
    window_ = commandOutput("timeout " + deadline + " xdotool search --sync --onlyvisible --name '" + pattern +
                            "$' | head -1");
    if (window_.empty())
        return false;
    // resize() compares against these to tell whether a request changes anything.
    width_ = WINDOW_WIDTH, height_ = WINDOW_HEIGHT;
    if (!tape_.empty()) {
        // The window's size at its creation is the first event, its frame
        // the first drawn; nothing else has been sent yet.
        events_ = 1;
        // The count must be at least 1 before this call, which looks up the entry of event number
        // events_.
        awaitTape("o primeiro quadro", 1);
        events_ = (long long)tapeProgress(fileText(tape_)).framesAfter.size();
    }
    return true;
}

void ProgramSession::awaitTape(const char* what, int frames)
{
    if (tape_.empty())
        return;
    const auto deadline = std::chrono::steady_clock::now() + FACT_DEADLINE;
    for (;;) {
        const TapeProgress progress = tapeProgress(fileText(tape_));
        // The size test comes first and guards the index. With events_ at 3 and one frame wanted,
        // {1, 0, 0} keeps waiting and {1, 0, 1} returns; with no frame wanted, both do.
        if ((long long)progress.framesAfter.size() >= events_ && progress.framesAfter[size_t(events_ - 1)] >= frames)
            return;
        // A program that has ended writes no more, so the wait stops early. The failure is
        // recorded without ending the test, and the caller carries on.
        if (std::chrono::steady_clock::now() > deadline || !running()) {
            ADD_FAILURE() << "a fita " << tape_ << " nao mostrou " << what << " (evento " << events_ << ", "
                          << frames << " quadro(s) depois):\n"
                          << fileText(tape_);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void ProgramSession::takeOver(const std::string& keyName)
{
    key(keyName);
    const auto deadline = std::chrono::steady_clock::now() + FACT_DEADLINE;
    // The word must fill a line of its own, closed by its new line, so a half-written line does
    // not match.
    while (fileText(takenOverTape_).find("\nassumir\n") == std::string::npos)
        if (std::chrono::steady_clock::now() > deadline || !running()) {
            ADD_FAILURE() << "a fita " << takenOverTape_ << " nao mostrou o assumir";
            return;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    // From here awaitTape() has a tape to read. The count is taken from it afresh, replacing
    // whatever the events sent during the replay had added up to.
    tape_ = takenOverTape_;
    events_ = (long long)tapeProgress(fileText(tape_)).framesAfter.size();
}

void ProgramSession::awaitFrame()
{
    awaitTape("um quadro depois do ultimo evento", 1);
}

void ProgramSession::key(const std::string& keyName)
{
    // A key that ends the program makes xdotool fail on the release it sends
    // to the closed window: a failure counts only while the program runs on.
    const bool quits = keyName == "q" || keyName == "Q";
    if (keyName.size() > 1 && !mapKeysym(keyName))
        ADD_FAILURE() << "o servidor X nao tem tecla para " << keyName;
    // The wait for the exit happens only if xdotool failed on a quitting key; the failure is
    // excused once the program has ended.
    if (!xdotool("key --window " + window_ + " " + keyName) && (!quits || waitForExit() == -1))
        ADD_FAILURE() << "xdotool nao entregou a tecla " << keyName;
    if (quits || typesNothing(keyName))
        return;
    // A key press is one event on the tape, unlike a click, which makes two.
    ++events_;
    awaitTape(("a tecla " + keyName + " e o seu quadro").c_str(), 1);
}

void ProgramSession::click(int button)
{
    EXPECT_TRUE(clickWindow(window_, unsigned(button))) << "clique " << button << " perdido";
    events_ += 2;  // the press and the release
    awaitTape(("o clique " + std::to_string(button)).c_str(), 0);
}

void ProgramSession::pointer(int x, int y)
{
    EXPECT_TRUE(xdotool("mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y)))
        << "xdotool nao moveu o ponteiro a " << x << ", " << y;
    // A move to where the pointer is is a motion event too.
    ++events_;
    // No frame is asked for, only the event; a test that needs the picture after it calls
    // awaitFrame().
    awaitTape(("o ponteiro em " + std::to_string(x) + ", " + std::to_string(y)).c_str(), 0);
}

bool ProgramSession::singleStep()
{
    // Counts the step reports printed so far. Standard output is used instead of the tape, so this
    // also works in a session without one.
    const auto reports = [this] {
        const std::string text = standardOutput();
        size_t count = 0;
        for (size_t at = text.find("\t Nave corrente: "); at != std::string::npos;
             at = text.find("\t Nave corrente: ", at + 1))
            ++count;
        return count;
    };
    // Taken before the click, otherwise a quick report would already be included and the loop
    // would wait for another.
    const size_t before = reports();
    if (!clickWindow(window_, 1)) {
        ADD_FAILURE() << "clique do passo perdido";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + FACT_DEADLINE;
    while (reports() == before) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The step's frame is drawn in the pass of the report, before any later
    // event is read; awaitFrame() waits for it to be drawn.
    events_ += 2;
    return true;
}

void ProgramSession::resize(int width, int height)
{
    EXPECT_TRUE(xdotool("windowsize " + window_ + " " + std::to_string(width) + " " + std::to_string(height)))
        << "xdotool nao mudou o tamanho da janela";
    // An unchanged size is not counted as an event, so waiting for one here would run to the
    // deadline.
    if (width == width_ && height == height_)
        return;
    width_ = width, height_ = height;
    ++events_;
    awaitTape(("a janela em " + std::to_string(width) + " x " + std::to_string(height) + " e o seu quadro").c_str(),
              1);
}

bool ProgramSession::running()
{
    if (pid_ <= 0 || status_ != -1)
        return false;
    int status;
    // WNOHANG makes waitpid() return 0 while the child lives. Once it returns the pid the child is
    // reaped and cannot be asked about again, hence the stored status.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // Death by a signal is given as 128 plus its number, as shells do: SIGKILL, 9, becomes
        // 137.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

int ProgramSession::waitForExit()
{
    const auto deadline = std::chrono::steady_clock::now() + FACT_DEADLINE;
    while (running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // On a timeout the program is left running, and the destructor kills it.
    return running() ? -1 : status_;
}

// Read anew at each call, so it can be polled while the program runs; text still in the program's
// own buffers is not in it yet.
std::string ProgramSession::standardOutput() const { return fileText(folder_ + "/stdout.txt"); }
std::string ProgramSession::standardError() const { return fileText(folder_ + "/stderr.txt"); }
