#pragma once

#include <cstdio>
#include <string>
#include <vector>

// What the command line asks for. The program's own arguments are an
// optional scenario folder, --check, -h/--help, --version, and the flight
// tape's --record TAPE, --replay TAPE, --no-window, --verify, --speed X,
// --frames DIR, --telemetry FILE and --force;
// GLUT's options (-display NAME, -geometry WxH, -iconic, -direct, -indirect,
// -gldebug, -sync) are left for glutInit.
// Replay is a replay without a window, Watch one in the window, Review many
// tapes verified or exported at once (--verify or --telemetry DIR without
// --replay: the arguments that are not a folder are the tapes).
enum class StartAction { Fly, Check, Replay, Watch, Review, Help, Version, Fail };

constexpr double MIN_SPEED = 0.25;
constexpr double MAX_SPEED = 8;

struct StartRequest {
    StartAction action = StartAction::Fly;
    std::string folder;   // the scenario folder, empty for the working one
    std::string problem;  // for Fail: one line saying what is wrong
    std::string recordTape{};  // Fly, Watch: the tape to write, relative to the start folder
    std::string replayTape{};  // Replay, Watch: the tape to play, relative to the start folder
    bool recordGiven = false;  // --record, even with an empty name (which the start refuses)
    bool replayGiven = false;  // --replay, the same
    bool verify = false;     // Replay: compare the checkpoints instead of printing
    bool noWindow = false;   // Replay: --no-window, the console printed
    bool force = false;      // replace an existing tape or frames; replay another scenario
    double speed = 1;        // Watch: taped ticks per tick
    std::string framesFolder{};  // Watch: where each drawn frame goes, relative to the start folder
    bool telemetryGiven = false;
    std::string telemetry{};     // Replay: the CSV file; Review: its folder; relative to the start folder
    std::vector<std::string> tapes{};  // Review: the tapes, relative to the start folder
};

// Reads the program's own arguments and takes them out of argv, so that
// glutInit gets only its options.
StartRequest parseStartArguments(int& argc, char** argv);

// Usage in the console's language: the folder argument, the two files, where
// the examples are, the keys and the buttons.
void printUsage(FILE* out);
void printVersion(FILE* out);

// The folder of the examples that ship with the program: beside an installed
// program under share/games/flightsim/examples, or in the source tree beside
// the build folder; a relative guess if neither exists.
std::string shippedExamplesFolder();


// The one line that replaces GLUT's own message when it cannot go on (above
// all when no display can be opened): what failed and what to do.
std::string glutFailure(const std::string& glutMessage);
