#pragma once

#include <string>

#include "main/command_line.h"
#include "main/flight.h"
#include "files/whole_file.h"
#include "main/tape_player.h"
#include "main/timeline.h"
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
    bool films;           // --frames
    bool prints;          // the flight's console reaches standard output (not with --verify)
    bool exportsTelemetry;  // --replay TAPE --telemetry FILE
    bool reviews;         // many tapes at once (review/review.h)
    bool takesTelemetry;  // a replay in the page's window: its timeline keeps the telemetry's numbers
};
RunPlan planRun(const StartRequest& request);

// The page reviews every tape it watches (its plots and its map), from the
// telemetry's numbers that the timeline's replay takes on the way; the
// program's own window has no use for them.
#ifdef __EMSCRIPTEN__
constexpr bool REVIEWS_WATCHED_TAPES = true;
#else
constexpr bool REVIEWS_WATCHED_TAPES = false;
#endif

// What one run holds beside its flight: the tape it plays, the recorder of
// the one it records, the player and, in the window, its timeline, the film
// of its frames.
struct Run {
    RunPlan plan{};
    Tape tape;
    TapeRecorder recorder;
    std::string recordedPath;  // the tape's full path, to tell it from the scenario's files
    TapePlayer player;
    Timeline timeline;
    Film film;
    WholeFile telemetry;  // --telemetry FILE: the CSV, written as the tape plays
};

// Exit statuses beside 0 and 2 (a refused start): --verify's "differs", a
// tape or film that could not be written whole, and a tape verified as far
// as it goes that has no end line.
constexpr int STATUS_DIFFERS = 1;
constexpr int STATUS_NOT_WRITTEN = 1;
constexpr int STATUS_TAPE_CUT = 3;

// The scenario's file (in the working folder) that `target`, from the root,
// is, if any: what the program writes must never take the place of the
// scenario.
std::string scenarioFileAt(const std::string& target, const SimState& s);

// Why a tape is not replayed on this scenario: `differingFile` is not the
// file it was recorded with.
std::string otherScenarioProblem(const std::string& differingFile);

// The status of a run whose standard output could not be written whole: 1,
// as for a tape, except where 1 is already the run's verdict (--check
// finding an error, --verify a difference, a review of many tapes), where it
// is 2.
int statusForLostOutput(const StartRequest& request);

// The start-up of every run, in one line: the tapes and the frames' folder
// checked (named relative to where the program was started), the scenario
// folder entered, the scenario read and echoed (the recorded one for a
// replay), its terrain, the window's size and the first frame's view, the
// recorder and the player. Nothing the user has is created or changed yet.
// Returns the exit status of a run that ends here (a refused start, help,
// --check, a replay without a window), or -1 when the flight is to be shown
// in a window.
int startRun(const StartRequest& request, Run& run, Flight& flight);

// Once the window is open, the last check of the start: the frames' folder
// made and the tape put in its place. Returns -1, or the exit status of a
// start refused here.
int openRunFiles(Run& run);

// A start refused after startRun: what it prepared is removed.
void abandonRun(Run& run);

// The program's end: the recorded tape's end line, with its last checkpoint;
// once, however often it is called. Returns `status`, or STATUS_NOT_WRITTEN
// when the tape or the film could not be written whole and `status` is 0.
int endFlight(Flight& flight, const Run& run, int status);
