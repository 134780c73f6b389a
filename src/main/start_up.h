#pragma once

#include <string>

#include "main/command_line.h"
#include "main/flight.h"
#include "main/tape_player.h"
#include "tape/film.h"
#include "tape/recorder.h"
#include "tape/tape.h"

// What differs between the program's runs, as data: a flight in the window
// (recorded or not), a replay in the window, a replay without one (printing
// or verifying) and the check of a scenario all start up through startRun.
struct RunPlan {
    bool answeredAtOnce;  // help, version or a wrong argument
    bool checksOnly;      // --check: the scenario's findings and nothing more
    bool readsTape;       // --replay: the scenario is the tape's, and the tape is the source of the events
    bool opensWindow;     // a flight or a replay in the window
    bool records;         // --record
    bool prints;          // the flight's console reaches standard output (not with --verify)
};
RunPlan planRun(const StartRequest& request);

// What one run holds beside its flight: the tape it plays, the recorder of
// the one it records, the player, the film of its frames. The film is made
// by `openFrames` when the run's window layer gives one.
struct Run {
    RunPlan plan{};
    Tape tape;
    TapeRecorder recorder;
    TapePlayer player;
    Film film;
    bool filmed = false;
    bool (*openFrames)(Film& film, const std::string& folder, bool replace, std::string& reason) = nullptr;
};

// The start-up of every run, in one line: the tapes and the frames' folder
// (named relative to where the program was started), the scenario folder
// entered, the scenario read and echoed (the recorded one for a replay),
// its terrain, the window's size and the first frame's view, the recorder
// and the player. Returns the exit status of a run that ends here (a
// refused start, help, --check, a replay without a window), or -1 when the
// flight is to be shown in a window.
int startRun(const StartRequest& request, Run& run, Flight& flight);

// The program's end: the recorded tape's end line, with its last checkpoint;
// once, however often it is called.
void endFlight(Flight& flight);
