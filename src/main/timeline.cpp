/*
 * Lets a replay move to any frame of its tape. buildTimeline plays the whole tape once on a
 * scratch flight and keeps moments to return to, markers and totals; it comes first, as the moves
 * need at least its first moment. goToFrame then returns the flight to a moment, or goes on from
 * where it is, and applies the events in between with the window detached, showing only the
 * result. recordFromStart plays again from the start to fill a new tape, and actOnReplay turns
 * player keys into moves.
 */
#include "main/timeline.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "main/command_line.h"
#include "main/program.h"
#include "review/telemetry.h"

namespace {

int loadedNaves(const SimState& s) { return std::clamp(s.naves, 0, MAX_NAVES); }

void list(Listing& listed, const SimState& s)
{
    listed.naves = loadedNaves(s);
    std::copy_n(s.fleet, listed.naves, listed.fleet);
}

// What an event changes, copied from `from` into `to`: a moment from the
// flight's state, or the state from a moment (the fields are named alike on
// both); the fleet's first `naves`.
template <class To, class From>
void copyChanged(To& to, const From& from, int naves)
{
    // A state field that events come to change belongs here as well, or going back would leave its
    // later value. `naves` is not copied between the two, so both directions take the count from
    // the flight's state.
    std::copy_n(from.fleet, naves, to.fleet);
    to.naveCorrente = from.naveCorrente;
    to.cameraCorrente = from.cameraCorrente;
    to.overlayShown = from.overlayShown;
    to.running = from.running;
    to.reportPending = from.reportPending;
    to.windowWidth = from.windowWidth;
    to.windowHeight = from.windowHeight;
    std::copy_n(from.eyeOffset, 3, to.eyeOffset);
    std::copy_n(from.centerOffset, 3, to.centerOffset);
}

FlightMoment momentOf(Flight& flight, const Listing& listed)
{
    FlightMoment m{};
    copyChanged(m, flight.state, loadedNaves(flight.state));
    m.nextView = flight.nextView;
    m.ticks = flight.ticks;
    m.listed = listed;
    m.place = placeOf(*flight.player);
    m.consoleDigest = consoleDigest(flight.digested);
    m.consoleBytes = flight.digested.bytes;
    return m;
}

void returnFlight(Flight& flight, const Timeline& timeline, const FlightMoment& m)
{
    copyChanged(flight.state, m, loadedNaves(flight.state));
    flight.nextView = m.nextView;
    flight.ticks = m.ticks;
    returnPlayer(*flight.player, m.place);
    // `printed` begins at the first moment, so that moment's byte count marks where it starts:
    // with 200 there and 1500 at `m`, 1300 bytes of it lie before `m`.
    const FlightMoment& first = timeline.moments.front();
    returnConsole(flight.digested, m.consoleDigest, m.consoleBytes, timeline.printed, first.consoleBytes);
}

// Whether the player hands out a frame next.
bool frameNext(const TapePlayer& player)
{
    return player.frameOwed || (!player.finished && player.tape->events[player.event].kind == TapeEventKind::Frame);
}

// One event of the tape applied, noted first into `telemetry` when given;
// false at its end. `listed` follows the running ticks.
bool playOne(Flight& flight, Listing& listed, bool& listChanged, PlayedEvent& played, Telemetry* telemetry = nullptr)
{
    if (!nextEvent(*flight.player, played))
        return false;
    if (telemetry && played.what == Played::Event)
        noteTelemetryEvent(*telemetry, flight.state, played.event);
    const FlightAsks asks = applyPlayed(flight, played);
    if (played.what == Played::Event && played.event.kind == FlightEventKind::Tick && asks == FlightAsks::Frame) {
        list(listed, flight.state);
        listChanged = true;
    }
    return true;
}

// What the markers look at.
struct Marked {
    int running, naveCorrente, cameraCorrente;
};
Marked markedOf(const SimState& s) { return {s.running, s.naveCorrente, s.cameraCorrente}; }

// The marker an event makes, given the flight before and after it.
bool markerOf(const PlayedEvent& played, const Marked& before, const Marked& after, MarkerKind& kind)
{
    if (played.what == Played::TakeOverMark) {
        kind = MarkerKind::TakeOver;
        return true;
    }
    if (played.what != Played::Event)
        return false;
    switch (played.event.kind) {
    case FlightEventKind::Button: kind = MarkerKind::Pause; return before.running == 1 && after.running == 0;
    case FlightEventKind::Key:
        // A key that changes both aircraft and camera makes one marker, the aircraft's.
        kind = before.naveCorrente != after.naveCorrente ? MarkerKind::Aircraft : MarkerKind::Camera;
        return before.naveCorrente != after.naveCorrente || before.cameraCorrente != after.cameraCorrente;
    default: return false;
    }
}

// Orders places by event, then by the step within its run: (5, 2), (5, 3), (6, 0).
bool before(const TapePlace& a, const TapePlace& b)
{
    return a.event < b.event || (a.event == b.event && a.playedOfRun < b.playedOfRun);
}

// The last moment before frame `frame` (the first for 0).
const FlightMoment& momentBefore(const Timeline& timeline, long long frame)
{
    // The search skips the first moment, so there is always one to step back to. It is strict
    // because the frame itself must still be played: with moments at frames 0, 100 and 200, frame
    // 200 gives 100 and 201 gives 200.
    const auto after = std::partition_point(timeline.moments.begin() + 1, timeline.moments.end(),
                                            [&](const FlightMoment& m) { return m.place.frames < frame; });
    return *(after - 1);
}

// The window's share of a move: the aircraft list as the frame shows it,
// the window made the taped size (the tape holds until it has it), the
// frame drawn.
void showMove(Flight& flight, const Listing& listed, bool listChanged)
{
    const FlightWindow& window = flight.window;
    TapePlayer& player = *flight.player;
    const SimState& s = flight.state;
    if (listChanged && window.naveListChanged) {
        auto drawn = std::make_unique<SimState>(s);
        drawn->naves = listed.naves;
        std::copy_n(listed.fleet, listed.naves, drawn->fleet);
        window.naveListChanged(*drawn);
    }
    const bool sized = s.windowWidth > 0 && s.windowHeight > 0;
    const bool resize = sized && (s.windowWidth != player.liveWidth || s.windowHeight != player.liveHeight);
    if (sized) {
        player.askedWidth = s.windowWidth;
        player.askedHeight = s.windowHeight;
        player.waitedTicks = resize ? 1 : 0;
        if (window.windowSized)
            window.windowSized(s.windowWidth, s.windowHeight, resize);
    }
    // Drawn at once, so that what is said next is on the screen; a window
    // still to take its size draws when it has it.
    if (!resize && window.drawAgain)
        window.drawAgain(describeFrame(flight.shown, flight.shownView));
    else if (window.askFrame)
        window.askFrame();
}

// The frames the whole tape hands out, its runs counted out.
long long tapedFrames(const Tape& tape)
{
    long long frames = 0;
    for (const TapeEvent& event : tape.events)
        if (event.kind == TapeEventKind::Frame || event.kind == TapeEventKind::TickFrame)
            frames += event.count;
    return frames;
}

}  // namespace

// The new player starts at the tape's beginning with the flight's present state, so this must run
// before the flight plays an event. The flight is only read; the events are applied to the scratch
// one. nextEvent ignores waitedTicks, so taped window sizes do not hold it up.
void buildTimeline(const Flight& flight, Timeline& timeline, bool takesTelemetry)
{
    timeline = Timeline();
    auto scratch = std::make_unique<Flight>();
    scratch->state = flight.state;
    scratch->nextView = flight.nextView;
    openConsole(scratch->digested, nullptr);
    scratch->digested.kept = &timeline.printed;
    scratch->console = scratch->digested.file;
    // It starts where the flight's own console is.
    scratch->digested.digest = flight.digested.digest;
    scratch->digested.bytes = scratch->digested.passedOn = flight.digested.bytes;
    TapePlayer player;
    startPlayer(player, *flight.player->tape, flight.player->name, flight.player->liveWidth,
                flight.player->liveHeight);
    scratch->player = &player;
    Listing listed{};
    bool listChanged = false;
    Telemetry telemetry{};
    if (takesTelemetry) {
        startTelemetry(telemetry, nullptr, &timeline.telemetry);
        // Room for every frame's numbers at once: an hour's forty megabytes
        // grown a doubling at a time would be copied about as many again.
        timeline.telemetry.reserve(size_t(tapedFrames(*flight.player->tape)) * TELEMETRY_COLUMNS);
    }
    // Taken before any event, so moments.front() exists even for an empty tape.
    timeline.moments.push_back(momentOf(*scratch, listed));
    for (PlayedEvent played;;) {
        const Marked previous = markedOf(scratch->state);
        if (!playOne(*scratch, listed, listChanged, played, takesTelemetry ? &telemetry : nullptr))
            break;
        MarkerKind kind;
        // A marker holds the number of frames handed out when its event came, so a jump to it
        // stops just short of the event: a pause between frames 120 and 121 is marked 120, and is
        // not yet applied on arrival.
        if (markerOf(played, previous, markedOf(scratch->state), kind))
            timeline.markers.push_back({player.frames, kind});
        const TapePlace& last = timeline.moments.back().place;
        // No moment is taken between the tick and the frame of a pair, as returnPlayer drops an
        // owed frame. Counting events as well as frames shortens what must be played again where
        // frames are rare.
        if (!player.frameOwed &&
            (player.frames - last.frames >= MOMENT_FRAMES || player.event - last.event >= MOMENT_LINES))
            timeline.moments.push_back(momentOf(*scratch, listed));
    }
    timeline.frames = player.frames;
    timeline.ticks = player.ticks;
    timeline.ended = player.tape->ended;
    std::fclose(scratch->digested.file);
}

void goToFrame(Flight& flight, const Timeline& timeline, long long frame)
{
    TapePlayer& player = *flight.player;
    const bool toEnd = frame >= timeline.frames;
    const long long last = std::clamp(frame, 0LL, timeline.frames);
    // Recorded, the tape must hold what is played up to there, so going
    // back starts from the start; onwards, from where it is is at worst as
    // near as a moment.
    const FlightMoment& moment = flight.recorder ? timeline.moments.front() : momentBefore(timeline, last);
    // With no recorder, moments at 0, 100 and 200 and the player at 150: frame 180 is reached by
    // playing on, 250 by returning to 200, and 120 by returning to 100.
    const bool onwards = (toEnd || player.frames < last) && (flight.recorder || !before(placeOf(player), moment.place));
    Listing listed{};
    bool listChanged = false;
    if (!onwards) {
        returnFlight(flight, timeline, moment);
        listed = moment.listed;
        listChanged = true;
        if (flight.recorder)
            restartTape(*flight.recorder, flight.state);
    }
    // Detached while events are applied, so that the window is not called for each of them;
    // showMove needs it back.
    const FlightWindow window = flight.window;
    flight.window = FlightWindow{};
    // Frame 0 has no frame event to take the picture from, and after a return the old picture is
    // of another place.
    if (last == 0 || !onwards) {
        flight.shown = flight.state;
        flight.shownView = flight.nextView;
    }
    for (PlayedEvent played; toEnd || player.frames < last;) {
        // Kept just before the target frame is played: for 250, when 249 are handed out and a
        // frame comes next. In a pair that is after its tick, so the picture includes that tick.
        if (frameNext(player) && player.frames == last - 1) {
            flight.shown = flight.state;
            flight.shownView = flight.nextView;
        }
        if (!playOne(flight, listed, listChanged, played))
            break;
    }
    flight.window = window;
    showMove(flight, listed, listChanged);
}

// Needs the flight's player and timeline. The recorder is restarted only after the return to the
// first moment, so that it gets the starting state; the events up to the place held before are
// then played into it. Nothing is redrawn, as the flight ends where it was.
void recordFromStart(Flight& flight, TapeRecorder& recorder)
{
    const TapePlace now = placeOf(*flight.player);
    const FlightWindow window = flight.window;
    flight.window = FlightWindow{};
    returnFlight(flight, *flight.timeline, flight.timeline->moments.front());
    flight.recorder = &recorder;
    restartTape(recorder, flight.state);
    Listing listed{};
    bool listChanged = false;
    for (PlayedEvent played; before(placeOf(*flight.player), now) && playOne(flight, listed, listChanged, played);) {
    }
    flight.window = window;
}

long long frameNow(const Flight& flight) { return flight.player->frames; }

// Gives -1 when there is none. The comparison is strict, so a repeated press leaves the marker it
// stands on: with markers at 10, 30 and 80, frame 30 gives 10.
long long markerBefore(const Timeline& timeline, long long frame)
{
    long long found = -1;
    for (const Marker& marker : timeline.markers)
        if (marker.frame < frame)
            found = marker.frame;
    return found;
}

long long markerAfter(const Timeline& timeline, long long frame)
{
    for (const Marker& marker : timeline.markers)
        if (marker.frame > frame)
            return marker.frame;
    return -1;
}

// Converted before the arithmetic, so fractions of a second are kept.
double tapedSeconds(long long ticks) { return double(ticks) * TICK_MS / 1000; }

namespace {

void sayWhere(const Flight& flight, const char* what, bool said)
{
    if (!said)
        return;
    const TapePlayer& player = *flight.player;
    const Timeline& timeline = *flight.timeline;
    std::fprintf(stderr, "reproducao %s no quadro %lld de %lld (%.2f s de %.2f s)%s\n", what, player.frames,
                 timeline.frames, tapedSeconds(player.ticks), tapedSeconds(timeline.ticks),
                 player.finished ? (timeline.ended ? ", o fim da fita" : ", onde a fita cortada acaba") : "");
}

void goAndSay(Flight& flight, long long frame, bool said)
{
    // Moves first, so the message gives the frame reached, after clamping, not the one asked for.
    goToFrame(flight, *flight.timeline, frame);
    sayWhere(flight, flight.player->paused ? "pausada" : "segue", said);
}

void changeSpeed(Flight& flight, double factor, bool said)
{
    TapePlayer& player = *flight.player;
    player.speed = std::clamp(player.speed * factor, MIN_SPEED, MAX_SPEED);
    if (said)
        std::fprintf(stderr, "reproducao a velocidade %g\n", player.speed);
}

}  // namespace

// False means the key did nothing here: no player, no timeline or another kind of key. A player's
// key returns true even where nothing moves, as at the tape's start.
bool actOnReplay(Flight& flight, KeyAction action, bool said)
{
    if (!flight.player || !flight.timeline || !isPlayerAction(action))
        return false;
    TapePlayer& player = *flight.player;
    const Timeline& timeline = *flight.timeline;
    const long long now = player.frames;
    const long long before = markerBefore(timeline, now), after = markerAfter(timeline, now);
    switch (action) {
    case KeyAction::PlayOrPause:
        player.paused = !player.paused;
        sayWhere(flight, player.paused ? "pausada" : "segue", said);
        break;
    case KeyAction::SecondBack: goAndSay(flight, now - FRAMES_PER_SECOND_STEP, said); break;
    case KeyAction::SecondOn: goAndSay(flight, now + FRAMES_PER_SECOND_STEP, said); break;
    case KeyAction::FrameBack:
    case KeyAction::FrameOn:
        // Paused before the move, so the replay stays on the frame and the message says so.
        player.paused = true;
        goAndSay(flight, now + (action == KeyAction::FrameOn ? 1 : -1), said);
        break;
    case KeyAction::ToStart: goAndSay(flight, 0, said); break;
    case KeyAction::ToEnd: goAndSay(flight, timeline.frames, said); break;
    // Without a marker on that side, the move goes to the start, or for MarkerOn to the end.
    case KeyAction::MarkerBack: goAndSay(flight, before < 0 ? 0 : before, said); break;
    case KeyAction::MarkerOn: goAndSay(flight, after < 0 ? timeline.frames : after, said); break;
    case KeyAction::Slower: changeSpeed(flight, 0.5, said); break;
    case KeyAction::Faster: changeSpeed(flight, 2, said); break;
    default: break;
    }
    return true;
}
