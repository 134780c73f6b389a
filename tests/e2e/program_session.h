#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>
#include <sys/types.h>

// The command line of a session; explicit, so that a brace list of files is
// never taken for it.
struct StartArguments {
    explicit StartArguments(std::vector<std::string> words) : words(std::move(words)) {}
    std::vector<std::string> words;
};

// The real simulator started in a temporary folder of its own, on the X
// server of the test run, driven with xdotool.
class ProgramSession {
public:
    // Writes `files` (name -> bytes; a name ending in '/' is a folder, one
    // ending in '|' a FIFO named without it) into a fresh folder and starts
    // the program there with `arguments`, standard output and error
    // collected.
    ProgramSession(const std::map<std::string, std::string>& files, const StartArguments& arguments);
    explicit ProgramSession(const std::map<std::string, std::string>& files)
        : ProgramSession(files, StartArguments({})) {}
    ~ProgramSession();
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Waits until the window is mapped; false if it never appears.
    bool waitForWindow();
    std::string windowId() const { return window_; }

    // Each waits long enough for the frame or tick that the event causes.
    void key(const std::string& keyName);
    void click(int button);
    void pointer(int x, int y);
    // A left click while paused; returns once the step's report is out, when
    // its frame is drawn in the same pass of the loop before any later event.
    // False if no report came.
    bool singleStep();
    // Resizes the window, which draws one frame at the new size.
    void resize(int width, int height);

    bool running();
    // The exit status, or -1 if the program does not end within the time.
    int waitForExit(double seconds);

    std::string standardOutput() const;
    std::string standardError() const;

private:
    std::string folder_;
    std::string window_;
    pid_t pid_ = -1;
    int status_ = -1;
};

// Runs a shell command and returns what it printed, without the last new line.
std::string commandOutput(const std::string& command);
