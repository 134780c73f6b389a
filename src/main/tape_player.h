#pragma once

#include <cstddef>
#include <string>

#include "main/flight_event.h"
#include "tape/tape.h"

// Where a player is in its tape, as a value (a timeline keeps it): what it
// hands out next.
struct TapePlace {
    size_t event = 0;           // the event,
    long long playedOfRun = 0;  // how much of its run is handed out,
    size_t checkpoint = 0;      // and the next of the tape's checkpoints
    long long frames = 0;       // handed out so far: frames,
    long long ticks = 0;        // and ticks
    bool finished = false;      // the tape's end or its q
    // The window's size the replay asked for (the tape's last).
    int askedWidth = 0, askedHeight = 0;
};

// A tape as a source of events: it hands out, one at a time, what the
// window system delivered when the tape was recorded, for the flight to
// apply as it applies live events. In the window it keeps the recorded pace
// (a taped tick per tick of the replay's own timer, `speed` times that) and
// holds the tape while the window takes a taped size.
// Its place is a TapePlace of its own, copied out and back whole.
struct TapePlayer : TapePlace {
    const Tape* tape = nullptr;
    std::string name;           // the tape's path, for messages
    bool frameOwed = false;     // the frame of a tick-frame pair comes next,
    bool frameDrawn = true;     // drawn or not
    bool endReported = false;   // endOfTimerTick has said so
    bool paused = false;        // in the window: the viewer paused the tape
    // Pace in the window: taped ticks per tick of the replay's timer.
    double speed = 1;
    double owedTicks = 0;
    int ticksLeft = 0;          // of this timer tick
    int framesAlone = 0;        // frames without their tick played in this timer tick
    bool tickHeld = false;      // this timer tick plays nothing: ended, or waiting for the window
    // The window's size as the window system last reported it, and how long
    // the replay has waited for it to take the size asked for.
    int liveWidth = 0, liveHeight = 0;
    int waitedTicks = 0;        // 0: not waiting
};

// What the player hands out: an event for the flight, a checkpoint of the
// tape to compare with the flight, or the mark of a replay taken over when
// the tape was recorded (which changes nothing, and is taped again).
enum class Played { Event, Checkpoint, TakeOverMark };
struct PlayedEvent {
    Played what;
    FlightEvent event;
    const TapeCheckpoint* checkpoint;
};

// The longest the replay waits for the window to take a taped size before
// it plays on (and says so): one second.
constexpr int MAX_WINDOW_WAIT_TICKS = 100;

// The most frames without their tick that one tick of the replay's timer
// plays (a live flight draws one for each key): a tape of frames alone
// plays on over the next ticks, so q and t act within a tick.
constexpr int MAX_FRAMES_ALONE_PER_TICK = 16;

// Ready to play `tape`, named `name`, in a window of `width` x `height`.
void startPlayer(TapePlayer& player, const Tape& tape, const std::string& name, int width, int height);

// Without a window: the next event of the tape, every frame drawn; false at
// its end (or its q).
bool nextEvent(TapePlayer& player, PlayedEvent& played);

// Where the player is in its tape, as a value: what it hands out next.
TapePlace placeOf(const TapePlayer& player);
// The player at `place`, between two events (no frame of a pair owed), its
// pace and its pause as they are; the end is to be reported again.
void returnPlayer(TapePlayer& player, const TapePlace& place);

// One tick of the replay's timer: beginTimerTick, then nextInTimerTick until
// it returns false, then endOfTimerTick. A tick plays up to `speed` taped
// ticks further (a tick-frame pair's frame with its tick). At speed 1 and
// below every taped frame is drawn; faster, each tick draws the last frame it
// plays, as the live program draws one frame a tick. A taped window size
// that the window does not have yet holds the tape until the window has it,
// and MAX_FRAMES_ALONE_PER_TICK frames without their tick end the tick.
void beginTimerTick(TapePlayer& player);
bool nextInTimerTick(TapePlayer& player, PlayedEvent& played);
// True once, on the tick that reaches the end of the tape.
bool endOfTimerTick(TapePlayer& player);

// The window's size, as the window system reports it.
void noteLiveWindowSize(TapePlayer& player, int width, int height);

// The replay is taken over: the tape plays no further.
void stopPlayer(TapePlayer& player);
