/*
 * Runs a flight as a stream of events, live or from a tape, that all change the state through
 * applyEvent, which also records them. handleWindowEvent takes the window's events; while a player
 * is set it sends them, except the quit key, to handleWhilePlaying, and the tape's own events come
 * in through applyPlayed at each timer tick. applyEvent only reports that a frame or the end is
 * wanted: the live path acts on it, while a replay ignores it, its frames being events of the
 * tape. playTapeToEnd does the same without a timer.
 */
#include "main/flight.h"

#include <cstdlib>

#include "controls/controls.h"
#include "controls/key_table.h"
#include "main/end_signals.h"
#include "main/run_control.h"
#include "main/timeline.h"
#include "messages/messages.h"

namespace {

// The event as its tape line.
void record(Flight& flight, const FlightEvent& event)
{
    TapeRecorder* recorder = flight.recorder;
    if (!recorder)
        return;
    // The state as it is at the call: already changed by the event for every kind but Key, which
    // applyEvent records first.
    const SimState& s = flight.state;
    switch (event.kind) {
    case FlightEventKind::Tick: recordTick(*recorder, s); break;
    case FlightEventKind::Frame: recordFrame(*recorder, s); break;
    case FlightEventKind::Key: recordEvent(*recorder, s, TapeEventKind::Key, event.key); break;
    case FlightEventKind::Button:
        recordEvent(*recorder, s, TapeEventKind::Button, event.button, event.state, event.x, event.y);
        break;
    case FlightEventKind::Pointer: recordEvent(*recorder, s, TapeEventKind::Pointer, event.x, event.y); break;
    case FlightEventKind::Window:
        recordEvent(*recorder, s, TapeEventKind::Window, event.width, event.height);
        break;
    }
}

// Where a replay became live: a mark on the tape that replays as nothing.
void recordTakeOver(Flight& flight)
{
    if (flight.recorder)
        recordEvent(*flight.recorder, flight.state, TapeEventKind::TakeOver, 0);
}

void drawFrame(Flight& flight, const FlightEvent& event)
{
    // Only the drawing is skipped: applyEvent still advances the state and tapes the frame, so a
    // flight without a window goes the same way.
    if (!event.drawn || !flight.window.drawFrame)
        return;
    if (flight.player) {
        // Kept before applyEvent calls advanceFrame, so that a repaint during the replay shows
        // this same picture and not a state already moved on.
        flight.shown = flight.state;
        flight.shownView = flight.nextView;
    }
    flight.window.drawFrame(describeFrame(flight.state, flight.nextView));
}

void verify(Flight& flight, const Checkpoint& recorded, int line)
{
    verifyCheckpoint(flight.verifier, recorded, line, flightConsoleDigest(flight), navesDigest(flight.state));
}

void verifyTheEnd(Flight& flight)
{
    const Tape& tape = *flight.player->tape;
    // After an earlier difference the end is not compared, so that the finding already made
    // stands.
    if (tape.ended && flight.verifier.finding.reproduces)
        verify(flight, tape.end, tape.lastLine);
}

void playTimerTick(Flight& flight)
{
    TapePlayer& player = *flight.player;
    beginTimerTick(player);
    for (PlayedEvent played; nextInTimerTick(player, played);)
        applyPlayed(flight, played);
    if (!endOfTimerTick(player))
        return;
    // flight.player stays set after the end, so the window goes on as a replay's until the quit or
    // take-over key.
    verifyTheEnd(flight);
    // The normal end of a replay: said, and not as a warning.
    std::fprintf(stderr,
                 "a fita \"%s\" acabou: a janela fica como a fita a deixou; %c sai, %c assume os controles e o voo "
                 "segue ao vivo\n",
                 escapedText(player.name).c_str(), keyOf(REPLAY_KEYS, KeyAction::Quit),
                 keyOf(REPLAY_KEYS, KeyAction::TakeOver));
    warnTapeEnd(*player.tape, player.name, &flight.verifier.finding);
}

// The rest of the session is live, from the frame the replay drew last, in
// the window as it is now.
void takeOver(Flight& flight)
{
    TapePlayer& player = *flight.player;
    if (flight.heldRecorder && flight.timeline)
        recordFromStart(flight, *flight.heldRecorder);
    flight.heldRecorder = nullptr;
    stopPlayer(player);
    // Cleared before the size is compared, so that handleWindowEvent treats the event below as
    // live; handleWhilePlaying would only note the size again. The local reference serves on, as
    // only the flight's pointer is dropped.
    flight.player = nullptr;
    recordTakeOver(flight);
    // During the replay the state held the tape's window size. If that was 800 x 600 and the real
    // window is 1000 x 700, this event brings the flight to 1000 x 700, and is taped after the
    // take-over mark when there is a recorder.
    if (player.liveWidth != flight.state.windowWidth || player.liveHeight != flight.state.windowHeight)
        handleWindowEvent(flight, windowEvent(player.liveWidth, player.liveHeight));
}

// A key of the replay's (key_table.h) doing `action`.
bool isReplayKey(const FlightEvent& event, KeyAction action)
{
    const KeyBinding* binding = event.kind == FlightEventKind::Key ? findKey(REPLAY_KEYS, event.key) : nullptr;
    return binding && binding->action == action;
}

void handleWhilePlaying(Flight& flight, const FlightEvent& event)
{
    const FlightWindow& window = flight.window;
    switch (event.kind) {
    case FlightEventKind::Tick:
        // Armed first: the pace is the timer's, not the timer's and the drawing's.
        if (window.armTick)
            window.armTick();
        playTimerTick(flight);
        break;
    case FlightEventKind::Frame:
        // Does not go through applyEvent: a repaint that the window asks for must not advance the
        // taped flight.
        if (window.drawAgain)
            window.drawAgain(describeFrame(flight.shown, flight.shownView));
        break;
    case FlightEventKind::Window:
        // Only noted, since the flight must keep the taped size to go as it was flown; takeOver
        // applies it later.
        noteLiveWindowSize(*flight.player, event.width, event.height);
        if (window.askFrame)
            window.askFrame();
        break;
    case FlightEventKind::Key:
        if (isReplayKey(event, KeyAction::TakeOver))
            takeOver(flight);
        break;
    // Dropped: the mouse that steers here is the tape's.
    case FlightEventKind::Button:
    case FlightEventKind::Pointer: break;
    }
}

}  // namespace

FlightAsks applyPlayed(Flight& flight, const PlayedEvent& played)
{
    switch (played.what) {
    case Played::Event: return applyEvent(flight, played.event);
    case Played::Checkpoint: verify(flight, played.checkpoint->checkpoint, played.checkpoint->line); break;
    case Played::TakeOverMark: recordTakeOver(flight); break;
    }
    return FlightAsks::Nothing;
}

FlightAsks applyEvent(Flight& flight, const FlightEvent& event)
{
    SimState& s = flight.state;
    switch (event.kind) {
    case FlightEventKind::Tick: {
        const bool draws = runTick(s, flight.console);
        ++flight.ticks;
        record(flight, event);
        if (draws && flight.window.naveListChanged)
            flight.window.naveListChanged(s);
        return draws ? FlightAsks::Frame : FlightAsks::Nothing;
    }
    case FlightEventKind::Frame:
        drawFrame(flight, event);
        // Comes after the drawing, which uses the view left by the frame before.
        flight.nextView = advanceFrame(s);
        record(flight, event);
        return FlightAsks::Nothing;
    case FlightEventKind::Key:
        // Recorded first: q ends the program.
        record(flight, event);
        // Every key but quit asks for a frame, whatever else applyKey reports.
        return applyKey(s, event.key) == KeyEffect::Quit ? FlightAsks::Quit : FlightAsks::Frame;
    case FlightEventKind::Button:
        applyMouseButton(s, event.button, event.state, flight.console);
        record(flight, event);
        return FlightAsks::Nothing;
    case FlightEventKind::Pointer:
        applyPointer(s, event.x, event.y);
        record(flight, event);
        return FlightAsks::Nothing;
    case FlightEventKind::Window:
        keepWindowSize(s, event.width, event.height);
        record(flight, event);
        if (flight.window.windowSized)
            flight.window.windowSized(event.width, event.height, event.resizeWindow);
        return FlightAsks::Nothing;
    }
    // Every kind is a case above (the compiler warns of one left out): any
    // other value is a fault of the program's, never a line to tape.
    std::fprintf(stderr, "erro interno: evento de tipo desconhecido %d\n", static_cast<int>(event.kind));
    std::abort();
}

void handleWindowEvent(Flight& flight, const FlightEvent& event)
{
    // Looked at before the tick is applied, so this tick reaches neither the state nor the tape,
    // and the timer is not armed again.
    if (event.kind == FlightEventKind::Tick && caughtEndSignal() && flight.window.end)
        return flight.window.end(endSignalStatus());
    // The quit key ends a replay as it ends a flight: applied, and taped.
    if (flight.player && !isReplayKey(event, KeyAction::Quit))
        return handleWhilePlaying(flight, event);
    const FlightWindow& window = flight.window;
    const FlightAsks asks = applyEvent(flight, event);
    if (asks == FlightAsks::Quit && window.end)
        window.end(0);
    if (asks == FlightAsks::Frame && window.askFrame)
        window.askFrame();
    // Armed after the tick's work, unlike in a replay, so the time that work takes adds to the
    // interval.
    if (event.kind == FlightEventKind::Tick && window.armTick)
        window.armTick();
}

void playTapeToEnd(Flight& flight, bool stopAtDifference, const EventWatcher& beforeEvent)
{
    // nextEvent is the last test, so that stopping never takes an event from the player without
    // applying it.
    for (PlayedEvent played; !(stopAtDifference && !flight.verifier.finding.reproduces) && !caughtEndSignal() &&
                             nextEvent(*flight.player, played);) {
        // The watcher sees the state as it was before the event; checkpoints and take-over marks
        // are not shown to it.
        if (beforeEvent && played.what == Played::Event)
            beforeEvent(flight, played.event);
        applyPlayed(flight, played);
    }
    // A signal cuts the replay short, and the tape's end would then be compared with a flight that
    // had not reached it.
    if (!caughtEndSignal())
        verifyTheEnd(flight);
}

std::uint64_t flightConsoleDigest(Flight& flight) { return consoleDigest(flight.digested); }

void warnTapeEnd(const Tape& tape, const std::string& name, const ReplayFinding* finding)
{
    // Why a tape lacks its end line (a killed program, a full disk) is not
    // known here, so it is not said.
    if (!tape.ended)
        printWarning("a fita \"%s\" termina sem a linha fim: reproduzida ate a linha %d", escapedText(name).c_str(),
                     tape.lastLine);
    // finding may be null, when there is no comparison to tell; a tape can get both warnings.
    if (finding && !finding->reproduces)
        printWarning("a reproducao difere da gravacao %s: %s", differingFrames(*finding).c_str(),
                     finding->what.c_str());
}
