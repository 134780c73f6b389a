#pragma once

#include <cstdio>
#include <functional>

#include "flight/camera.h"
#include "main/flight_event.h"
#include "main/tape_player.h"
#include "render/frame.h"
#include "scenario/state.h"
#include "tape/console.h"
#include "tape/recorder.h"
#include "tape/verifier.h"

// What a flight asks of the window it is shown in, each nullptr when there
// is none (a replay without a window): the aircraft list rebuilt after a
// running tick, a frame drawn and shown, a frame shown before drawn again
// (an expose while a tape plays: not a new frame), the window's size taken (and the
// window itself made that size when `resizeWindow`), a frame requested, the
// next tick of the timer armed, and the program ended with `status`.
struct FlightWindow {
    void (*naveListChanged)(const SimState& s);
    void (*drawFrame)(const FrameDescription& frame);
    void (*drawAgain)(const FrameDescription& frame);
    void (*windowSized)(int width, int height, bool resizeWindow);
    void (*askFrame)();
    void (*armTick)();
    void (*end)(int status);
};

struct Timeline;

// What one run of the program holds: the state, the view of the next frame,
// the console it prints to, and the recorder and the player when it records
// or replays a tape. Every event, live or taped, goes through applyEvent,
// and the recorder tapes it there, so what is taped is what was applied.
struct Flight {
    SimState state{};
    CameraView nextView{};
    FILE* console = stdout;
    Console digested{};                 // the console, digested, when recorded or replayed
    TapeRecorder* recorder = nullptr;
    // The page's recorder of a watched tape, held aside while the tape plays
    // so that its seeks are an unrecorded replay's: the take-over tapes the
    // watched tape up to there (recordFromStart) and hands it to `recorder`.
    TapeRecorder* heldRecorder = nullptr;
    TapePlayer* player = nullptr;       // while a tape is the source of the events
    const Timeline* timeline = nullptr; // its timeline, in the window: seeks
    Verifier verifier;                  // the tape's checkpoints against the flight
    long long ticks = 0;                // ticks applied, live or taped: the flight's time in TICK_MS
    FlightWindow window{};
    // While a tape plays in the window: the last frame it drew, to draw it
    // again on an expose.
    SimState shown{};
    CameraView shownView{};
};

// What an applied event asks of the window system.
enum class FlightAsks { Nothing, Frame, Quit };

// The one entry: applies one event to the flight, in the order the window's
// callbacks run (see run_control.h); records it when the flight is recorded.
FlightAsks applyEvent(Flight& flight, const FlightEvent& event);

// One event or checkpoint that the player handed out, applied or compared.
FlightAsks applyPlayed(Flight& flight, const PlayedEvent& played);

// An event as the window system delivers it. Without a player it is applied,
// and a tick arms the next, a key asks for a frame, q ends the program.
// While a tape plays, the tape is the source: the timer's tick plays its
// share of the tape, an expose draws the last frame again, q ends the
// program, the take-over key hands the flight to the live events from the
// frame the replay drew last, and nothing else does anything.
void handleWindowEvent(Flight& flight, const FlightEvent& event);

// Without a window: the whole tape, every frame drawn; with
// `stopAtDifference` up to the first checkpoint that differs. `beforeEvent`,
// when given, sees each event and the flight just before it is applied.
using EventWatcher = std::function<void(const Flight& flight, const FlightEvent& event)>;
void playTapeToEnd(Flight& flight, bool stopAtDifference, const EventWatcher& beforeEvent = nullptr);

// The console's bytes and the aircraft's digests now.
std::uint64_t flightConsoleDigest(Flight& flight);

// On standard error when the tape `name` has been played: whether it was
// cut short, and (given a finding) whether the flight differed from the
// recording.
void warnTapeEnd(const Tape& tape, const std::string& name, const ReplayFinding* finding);
