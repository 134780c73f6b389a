// What the page reads of the program besides running it.
#include <string>

#include "controls/key_help.h"
#include "main/callbacks_gl.h"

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
