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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

// Requests made before a frame is drawn merge into one; a frame and a timer
// tick take well under this.
constexpr auto SETTLE = std::chrono::milliseconds(150);

// True when xdotool did what it was asked.
bool xdotool(const std::string& arguments)
{
    const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace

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
                               const StartArguments& arguments)
{
    char pattern[] = "/tmp/flightsim-e2e-XXXXXX";
    folder_ = mkdtemp(pattern);
    for (const auto& [name, bytes] : files) {
        if (!name.empty() && name.back() == '/')
            mkdir((folder_ + "/" + name).c_str(), 0755);
        else if (!name.empty() && name.back() == '|')
            mkfifo((folder_ + "/" + name.substr(0, name.size() - 1)).c_str(), 0644);
        else
            std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
    }
    // The pointer starts away from the window, so that it sets no rates.
    EXPECT_TRUE(xdotool("mousemove 1000 740")) << "xdotool nao moveu o ponteiro";
    pid_ = fork();
    if (pid_ == 0) {
        if (chdir(folder_.c_str()) != 0)
            _exit(127);
        dup2(open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        dup2(open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        std::vector<char*> argv{const_cast<char*>(FLIGHTSIM_PATH)};
        for (const std::string& argument : arguments.words)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(FLIGHTSIM_PATH, argv.data());
        _exit(127);
    }
}

ProgramSession::~ProgramSession()
{
    if (running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::system(("rm -rf '" + folder_ + "'").c_str());
}

bool ProgramSession::waitForWindow()
{
    std::string pattern = "^";
    for (const char* c = WINDOW_TITLE; *c; ++c)
        pattern += *c == '*' ? std::string("\\*") : std::string(1, *c);
    window_ = commandOutput("timeout 15 xdotool search --sync --onlyvisible --name '" + pattern +
                            "$' | head -1");
    std::this_thread::sleep_for(SETTLE);
    return !window_.empty();
}

void ProgramSession::key(const std::string& keyName)
{
    // A key that ends the program makes xdotool fail on the release it sends
    // to the closed window: a failure counts only while the program runs on.
    if (!xdotool("key --window " + window_ + " " + keyName) && waitForExit(2) == -1)
        ADD_FAILURE() << "xdotool nao entregou a tecla " << keyName;
    std::this_thread::sleep_for(SETTLE);
}

void ProgramSession::click(int button)
{
    EXPECT_TRUE(clickWindow(window_, unsigned(button))) << "clique " << button << " perdido";
    std::this_thread::sleep_for(SETTLE);
}

void ProgramSession::pointer(int x, int y)
{
    EXPECT_TRUE(xdotool("mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y)))
        << "xdotool nao moveu o ponteiro a " << x << ", " << y;
    std::this_thread::sleep_for(SETTLE);
}

bool ProgramSession::singleStep()
{
    const auto reports = [this] {
        const std::string text = standardOutput();
        size_t count = 0;
        for (size_t at = text.find("\t Nave corrente: "); at != std::string::npos;
             at = text.find("\t Nave corrente: ", at + 1))
            ++count;
        return count;
    };
    const size_t before = reports();
    if (!clickWindow(window_, 1)) {
        ADD_FAILURE() << "clique do passo perdido";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (reports() == before) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void ProgramSession::resize(int width, int height)
{
    EXPECT_TRUE(xdotool("windowsize " + window_ + " " + std::to_string(width) + " " + std::to_string(height)))
        << "xdotool nao mudou o tamanho da janela";
    std::this_thread::sleep_for(SETTLE);
}

bool ProgramSession::running()
{
    if (pid_ <= 0 || status_ != -1)
        return false;
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

int ProgramSession::waitForExit(double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return running() ? -1 : status_;
}

std::string ProgramSession::standardOutput() const { return fileText(folder_ + "/stdout.txt"); }
std::string ProgramSession::standardError() const { return fileText(folder_ + "/stderr.txt"); }
