#include "main/flight.h"

#include "controls/controls.h"
#include "main/end_signals.h"
#include "main/run_control.h"
#include "messages/messages.h"

namespace {

void record(Flight& flight, const FlightEvent& event)
{
    TapeRecorder* recorder = flight.recorder;
    if (!recorder)
        return;
    const int* v = event.value;
    switch (event.kind) {
    case TapeEventKind::Tick: recordTick(*recorder, flight.state); break;
    case TapeEventKind::Frame: recordFrame(*recorder, flight.state); break;
    default: recordEvent(*recorder, flight.state, event.kind, v[0], v[1], v[2], v[3]); break;
    }
}

void drawFrame(Flight& flight, const FlightEvent& event)
{
    if (!event.drawn || !flight.window.drawFrame)
        return;
    if (flight.player) {
        flight.shown = flight.state;
        flight.shownView = flight.nextView;
    }
    flight.window.drawFrame(describeFrame(flight.state, flight.nextView));
}

void verify(Flight& flight, const Checkpoint& recorded, int line)
{
    verifyCheckpoint(flight.verifier, recorded, line, flightConsoleDigest(flight), navesDigest(flight.state));
}

void apply(Flight& flight, const PlayedEvent& played)
{
    if (played.isCheckpoint)
        verify(flight, played.checkpoint->checkpoint, played.checkpoint->line);
    else
        applyEvent(flight, played.event);
}

void verifyTheEnd(Flight& flight)
{
    const Tape& tape = *flight.player->tape;
    if (tape.ended && flight.verifier.finding.reproduces)
        verify(flight, tape.end, tape.lastLine);
}

void playTimerTick(Flight& flight)
{
    TapePlayer& player = *flight.player;
    beginTimerTick(player);
    for (PlayedEvent played; nextInTimerTick(player, played);)
        apply(flight, played);
    if (!endOfTimerTick(player))
        return;
    verifyTheEnd(flight);
    // The normal end of a replay: said, and not as a warning.
    std::fprintf(stderr,
                 "a fita \"%s\" acabou: a janela fica como a fita a deixou; q sai, t assume os controles e o voo "
                 "segue ao vivo\n",
                 escapedText(player.name).c_str());
    warnTapeEnd(*player.tape, player.name, &flight.verifier.finding);
}

// The rest of the session is live, from the frame the replay drew last, in
// the window as it is now.
void takeOver(Flight& flight)
{
    TapePlayer& player = *flight.player;
    stopPlayer(player);
    flight.player = nullptr;
    applyEvent(flight, takeOverEvent());
    if (player.liveWidth != flight.state.windowWidth || player.liveHeight != flight.state.windowHeight)
        handleWindowEvent(flight, windowEvent(player.liveWidth, player.liveHeight));
}

void handleWhilePlaying(Flight& flight, const FlightEvent& event)
{
    const FlightWindow& window = flight.window;
    switch (event.kind) {
    case TapeEventKind::Tick:
        // Armed first: the pace is the timer's, not the timer's and the drawing's.
        if (window.armTick)
            window.armTick();
        playTimerTick(flight);
        break;
    case TapeEventKind::Frame:
        if (window.drawAgain)
            window.drawAgain(describeFrame(flight.shown, flight.shownView));
        break;
    case TapeEventKind::Window:
        noteLiveWindowSize(*flight.player, event.value[0], event.value[1]);
        if (window.askFrame)
            window.askFrame();
        break;
    case TapeEventKind::Key:
        if (isTakeOverKey(static_cast<unsigned char>(event.value[0])))
            takeOver(flight);
        break;
    default: break;
    }
}

}  // namespace

FlightAsks applyEvent(Flight& flight, const FlightEvent& event)
{
    SimState& s = flight.state;
    const int* v = event.value;
    FlightAsks asks = FlightAsks::Nothing;
    switch (event.kind) {
    case TapeEventKind::Tick: {
        const bool draws = runTick(s, flight.console);
        ++flight.ticks;
        record(flight, event);
        if (draws && flight.window.naveListChanged)
            flight.window.naveListChanged(s);
        asks = draws ? FlightAsks::Frame : FlightAsks::Nothing;
        break;
    }
    case TapeEventKind::Frame:
        drawFrame(flight, event);
        flight.nextView = advanceFrame(s);
        record(flight, event);
        break;
    case TapeEventKind::Key:
        // Recorded first: q ends the program.
        record(flight, event);
        asks = applyKey(s, static_cast<unsigned char>(v[0])) == KeyEffect::Quit ? FlightAsks::Quit
                                                                                 : FlightAsks::Frame;
        break;
    case TapeEventKind::Button:
        applyMouseButton(s, v[0], v[1], flight.console);
        record(flight, event);
        break;
    case TapeEventKind::Pointer:
        applyPointer(s, v[0], v[1]);
        record(flight, event);
        break;
    case TapeEventKind::Window:
        keepWindowSize(s, v[0], v[1]);
        record(flight, event);
        if (flight.window.windowSized)
            flight.window.windowSized(v[0], v[1], event.resizeWindow);
        break;
    default: record(flight, event); break;
    }
    return asks;
}

void handleWindowEvent(Flight& flight, const FlightEvent& event)
{
    if (event.kind == TapeEventKind::Tick && caughtEndSignal() && flight.window.end)
        return flight.window.end(endSignalStatus());
    const bool qWhilePlaying = flight.player && event.kind == TapeEventKind::Key &&
                               (event.value[0] == 'q' || event.value[0] == 'Q');
    if (flight.player && !qWhilePlaying)
        return handleWhilePlaying(flight, event);
    const FlightWindow& window = flight.window;
    const FlightAsks asks = applyEvent(flight, event);
    if (asks == FlightAsks::Quit && window.end)
        window.end(0);
    if (asks == FlightAsks::Frame && window.askFrame)
        window.askFrame();
    if (event.kind == TapeEventKind::Tick && window.armTick)
        window.armTick();
}

void playTapeToEnd(Flight& flight, bool stopAtDifference, const EventWatcher& beforeEvent)
{
    for (PlayedEvent played; !(stopAtDifference && !flight.verifier.finding.reproduces) && !caughtEndSignal() &&
                             nextEvent(*flight.player, played);) {
        if (beforeEvent && !played.isCheckpoint)
            beforeEvent(flight, played.event);
        apply(flight, played);
    }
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
    if (finding && !finding->reproduces)
        printWarning("a reproducao difere da gravacao %s: %s", differingFrames(*finding).c_str(),
                     finding->what.c_str());
}
