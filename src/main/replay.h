#pragma once

#include <cstdio>
#include <string>

#include "flight/camera.h"
#include "main/command_line.h"
#include "tape/console.h"
#include "tape/recorder.h"
#include "tape/tape.h"

// What a replay found: whether every checkpoint matched, and for the first
// that did not, the frames and the tape's lines between it and the one
// before, and what differs.
struct ReplayFinding {
    bool reproduces = true;
    long long fromFrame = 0, toFrame = 0;
    int fromLine = 0, toLine = 0;
    std::string what;
};

// What playing a tape asks of the window, each nullptr when there is none:
// the aircraft list rebuilt after a running tick, a frame's picture drawn
// from `view` before the frame steps, and the window's size as taped (the
// window itself to be made that size when `resizeWindow`).
struct ReplayWindow {
    void (*naveListChanged)(const SimState& s);
    void (*showFrame)(const SimState& s, const CameraView& view);
    void (*windowSized)(int width, int height, bool resizeWindow);
};

// A tape being played, event by event, as the window's callbacks ran when it
// was recorded: the same core functions in the same order. With a recorder
// every event played is recorded again as it is applied.
struct TapePlayer {
    const Tape* tape = nullptr;
    SimState* s = nullptr;
    Console* console = nullptr;
    TapeRecorder* recorder = nullptr;
    ReplayWindow window{};
    CameraView view{};          // the next frame's
    size_t event = 0;           // where it is: the event,
    long long playedOfRun = 0;  // and how much of its run is played
    bool finished = false;      // the tape's end or its q
    bool endReported = false;   // playTimerTick has said so
    // Pace in the window: taped ticks per tick of the replay's timer.
    double speed = 1;
    double owedTicks = 0;
    // The window's size as the window system last reported it, the size the
    // replay asked for, and how long it has waited for it.
    int liveWidth = 0, liveHeight = 0;
    int askedWidth = 0, askedHeight = 0;
    int waitedTicks = 0;        // 0: not waiting
    // Checkpoints: the last one that matched, and the first that did not.
    long long checkedFrames = 0;
    int checkedLine = 5;        // the header's last line before the first
    ReplayFinding finding;
};

// The key that takes over a replay in the window (either case).
constexpr unsigned char TAKE_OVER_KEY = 't';
bool isTakeOverKey(unsigned char key);

// The longest the replay waits for the window to take a taped size before
// it plays on (and says so): one second.
constexpr int MAX_WINDOW_WAIT_TICKS = 100;

// Ready to play `tape` on `s`, whose start-up is done and whose camera gives
// `firstView`, printing to `console`, in a window of the program's size.
void startPlayer(TapePlayer& player, const Tape& tape, SimState& s, Console& console, const CameraView& firstView);

// One tick of the replay's timer: plays the events up to `speed` taped ticks
// further (a tick-frame pair's frame with its tick). At speed 1 and below
// every taped frame is drawn; faster, each tick draws the last frame it
// plays, as the live program draws one frame a tick. A taped window size
// that the window does not have yet holds the tape until the window has it.
// Returns true on the tick that reaches the end of the tape.
bool playTimerTick(TapePlayer& player);

// Plays the whole tape, drawing every frame; with `stopAtDifference` it
// stops at the first checkpoint that differs.
void playToEnd(TapePlayer& player, bool stopAtDifference);

// The window's size, as the window system reports it.
void noteLiveWindowSize(TapePlayer& player, int width, int height);

// The replay is taken over: the marker goes on the new tape, and the tape
// plays no further.
void takeOver(TapePlayer& player);

// On standard error once a replay in the window has reached the end of the
// tape `path`: that it ended and what now, and warnTapeEnd's lines.
void endOfReplay(const TapePlayer& player, const char* path);

// On standard error when the tape `path` has been played: whether it was cut
// short, and (given a finding) whether the flight differed from the recording.
void warnTapeEnd(const Tape& tape, const char* path, const ReplayFinding* finding);

// Whether input.txt and the terrain file that `s` names are those the tape
// was recorded with; if not, the file that differs, for the message.
bool sameScenario(const Tape& tape, const SimState& s, std::string& differingFile);

// Replays a tape through the core alone, as the window's callbacks would
// have run, on the scenario read into `s`: prints the load echo and all that
// the flight printed to `out` (nullptr: nowhere). With `stopAtDifference` it
// stops at the first checkpoint that differs.
ReplayFinding replayTape(const Tape& tape, SimState& s, FILE* out, bool stopAtDifference);

// Reads a whole file into `text`; false with the reason if it cannot.
bool readWholeFile(const char* path, std::string& text, std::string& reason);

// --replay: reads and checks the whole tape; then enters the scenario folder
// and reads the scenario, without its echo, and checks that it is the one
// recorded. Each returns false once the reason is on standard error (the
// exit status is 2).
bool readTapeToReplay(const StartRequest& request, Tape& tape);
bool enterScenarioOfTape(const StartRequest& request, const Tape& tape, SimState& s);

// --replay without a window: loads the tape, replays; with --verify prints
// only "reproduz" or where the flight differs. Returns the exit status: 0, 1
// when a checkpoint differs, 2 for a tape or scenario that cannot be replayed.
int replayFromCommandLine(const StartRequest& request, SimState& s);
