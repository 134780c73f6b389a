#pragma once

#include <string>
#include <vector>

#include "controls/key_table.h"
#include "main/flight.h"

// A tape as a timeline: the flight it plays, kept as a value every so often
// (a moment), so that going to any frame replays only from the moment
// before it. Replay is exact, so the flight after going to frame N is the
// flight that straight play has after frame N, to the last printed digit.
//
// A position is a count of frames: N is the flight just after the tape's
// frame N (its tick before it, when the frame has one), 0 the flight before
// any frame, and the tape's last frame is its end: every event played, as
// straight play ends.

// The aircraft as the aircraft list last drew them (at the last running
// tick): a frame drawn while paused shows them there.
struct Listing {
    Nave fleet[MAX_NAVES];
    int naves;  // 0: no list yet, nothing drawn
};

// Everything an event can change, without the scenery, which none does.
struct FlightMoment {
    Nave fleet[MAX_NAVES];
    int naveCorrente, cameraCorrente;
    bool overlayShown;
    int running, reportPending;
    int windowWidth, windowHeight;
    float eyeOffset[3], centerOffset[3];
    CameraView nextView;
    long long ticks;  // the flight's
    Listing listed;
    TapePlace place;
    std::uint64_t consoleDigest;
    long long consoleBytes;
};

// The tape's own events a viewer looks for, as the flight had them.
enum class MarkerKind { Pause, Aircraft, Camera, TakeOver };
struct Marker {
    long long frame;  // the position the event came at
    MarkerKind kind;
};

// A moment at least every MOMENT_FRAMES frames and every MOMENT_LINES lines
// of the tape (a long pause has ticks and no frames): going anywhere replays
// at most that much.
constexpr long long MOMENT_FRAMES = 1000;
constexpr size_t MOMENT_LINES = 1000;

struct Timeline {
    std::vector<FlightMoment> moments;  // in the tape's order, the first at its start
    std::vector<Marker> markers;        // in the tape's order
    long long frames = 0;               // the whole tape: frames,
    long long ticks = 0;                // taped ticks
    bool ended = false;                 // false: cut, the timeline ends where the tape stops
    std::string printed;                // what the flight prints, from the first moment on
    // With `takesTelemetry`, the tape's telemetry as --telemetry has it,
    // each frame's numbers (review/telemetry.h), TELEMETRY_COLUMNS a frame:
    // the page's review plots them, without a replay of its own.
    std::vector<double> telemetry;
};

// The timeline of the tape that `flight` plays, from where it is (its start):
// the tape played once without a window, the flight itself untouched; and
// with `takesTelemetry` the telemetry's numbers of the same replay.
void buildTimeline(const Flight& flight, Timeline& timeline, bool takesTelemetry = false);

// The flight at position `frame` (0 to the tape's end, beyond it the end):
// from the moment before it, or from where it is when that is nearer. The
// console prints what it has not printed yet, up to there. Recorded, going
// back records again from the start (see restartTape). In a window, the
// aircraft list, the window's size and the frame are asked for at the end.
void goToFrame(Flight& flight, const Timeline& timeline, long long frame);

// `recorder` given the tape as played from its start up to where the player
// is now (the flight ends where it is, the window untouched), and the
// flight's events from then on.
void recordFromStart(Flight& flight, TapeRecorder& recorder);

// The position now, and where the markers before and after it are (-1: none).
long long frameNow(const Flight& flight);
long long markerBefore(const Timeline& timeline, long long frame);
long long markerAfter(const Timeline& timeline, long long frame);

// A frame count as the time the tape had then, in seconds: the taped ticks
// up to there at TICK_MS each.
double tapedSeconds(long long ticks);

// An action of the tape's player (isPlayerAction), while a tape plays in the
// window with its timeline: the player acts and, `said`, says on standard
// error where the replay is (the page's player bar shows it instead). False,
// and nothing done, when no tape plays or the action is no player's.
bool actOnReplay(Flight& flight, KeyAction action, bool said = true);
