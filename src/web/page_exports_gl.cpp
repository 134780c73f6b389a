// What the page reads of the program besides running it.
#include <string>

#include "controls/key_help.h"
#include "main/callbacks_gl.h"
#include "main/program.h"

// The keys, the pointer and the buttons, as --help lists them.
extern "C" const char* pageKeyHelp()
{
    static const std::string text = keyHelp();
    return text.c_str();
}

// The tape being watched plays on at `speed` taped ticks per tick from the
// next tick: 1, or 0 when no tape plays (none, taken over, or at its end).
extern "C" int pageChangeSpeed(double speed)
{
    Flight* flight = shownFlight();
    if (!flight || !flight->player || flight->player->finished)
        return 0;
    flight->player->speed = speed;
    return 1;
}

// What the page says of the flight on screen, in words: 0 before there is
// one, 1 flown live (from the start, or taken over from a tape), 2 a tape
// playing, 3 a tape played to its end or its q.
extern "C" int pageFlightMode()
{
    const Flight* flight = shownFlight();
    if (!flight)
        return 0;
    if (!flight->player)
        return 1;
    return flight->player->finished ? 3 : 2;
}

// Whether the flight's aircraft move (not paused).
extern "C" int pageFlightRunning()
{
    const Flight* flight = shownFlight();
    return flight && flight->state.running;
}

// The flight's time in seconds: its ticks, live or taped, so far.
extern "C" double pageFlightSeconds()
{
    const Flight* flight = shownFlight();
    return flight ? flight->ticks * (TICK_MS / 1000.0) : 0;
}

// The length in seconds of the tape that plays (its ticks), 0 without one.
extern "C" double pageTapeSeconds()
{
    const Flight* flight = shownFlight();
    if (!flight || !flight->player)
        return 0;
    long long ticks = 0;
    for (const TapeEvent& event : flight->player->tape->events)
        if (event.kind == TapeEventKind::Tick || event.kind == TapeEventKind::TickFrame)
            ticks += event.count;
    return ticks * (TICK_MS / 1000.0);
}
