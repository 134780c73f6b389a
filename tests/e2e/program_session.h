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
//
// A flight of its own (no --replay) is recorded, to the tape the arguments
// name or to one beside the folder, and each event waits for what the tape
// says the program did with it: the event applied and, for a key or a
// resize, its frame drawn. So events never merge into one frame however
// slow the machine is, and a picture taken after them shows their frame.
// A replay's live events are only sent: the tests wait for what they show.
class ProgramSession {
public:
    // Writes `files` (name -> bytes; a name ending in '/' is a folder, one
    // ending in '|' a FIFO named without it) into a fresh folder and starts
    // the program there with `arguments`, standard output and error
    // collected.
    // `recorded` false: no tape of the session's own, and the events are
    // only sent (for files that a recording would refuse or hang on).
    ProgramSession(const std::map<std::string, std::string>& files, const StartArguments& arguments,
                   bool recorded = true);
    explicit ProgramSession(const std::map<std::string, std::string>& files)
        : ProgramSession(files, StartArguments({})) {}
    ~ProgramSession();
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Waits until the window is mapped and, in a recorded flight, its first
    // frame drawn; false if it never appears.
    bool waitForWindow();
    std::string windowId() const { return window_; }
    // The folder the program runs in.
    std::string folder() const { return folder_; }

    // Each returns once the program has applied the event (a key that types
    // nothing, or q, only sent).
    void key(const std::string& keyName);
    void click(int button);
    void pointer(int x, int y);
    // A left click while paused; returns once the step's report is out
    // (its frame is drawn before any later event is read). False if no
    // report came.
    bool singleStep();
    // Resizes the window, which draws one frame at the new size.
    void resize(int width, int height);
    // Waits for a frame drawn after the last event (while running, or a
    // single step's).
    void awaitFrame();
    // t (or `keyName`) in a replay recorded with --record: from the tape's
    // "assumir" on, the events wait for what that tape says, as in a flight.
    void takeOver(const std::string& keyName = "t");

    bool running();
    // The exit status, or -1 if the program has not ended by the deadline
    // of the facts the tests wait for.
    int waitForExit();

    std::string standardOutput() const;
    std::string standardError() const;

private:
    // Waits until the tape holds `events` events and `frames` frames after
    // the last of them; a failure after a minute.
    void awaitTape(const char* what, int frames);

    std::string folder_;
    std::string tape_;         // the flight's tape, "" for a replay
    std::string takenOverTape_;  // a replay's --record tape
    long long events_ = 0;     // the events the tape must hold so far
    int width_ = 0, height_ = 0;
    std::string window_;
    pid_t pid_ = -1;
    int status_ = -1;
};

// Runs a shell command and returns what it printed, without the last new line.
std::string commandOutput(const std::string& command);
