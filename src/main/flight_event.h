#pragma once

// One event as the window system delivers it to the flight, from GLUT's
// callbacks or from a tape: a tick of the timer, a frame to draw, a key, a
// mouse button, the pointer, the window's size. Whether it came from the
// window system or from a tape makes no difference to what it does. The
// tape's own lines (runs, checkpoints, the mark of a replay taken over) are
// the player's to turn into these.
enum class FlightEventKind : unsigned char { Tick, Frame, Key, Button, Pointer, Window };

struct FlightEvent {
    FlightEventKind kind;
    unsigned char key = 0;      // Key: its character code
    int button = 0;             // Button: which (BUTTON_LEFT ...), and
    int state = 0;              //   pressed or released (BUTTON_DOWN, BUTTON_UP)
    int x = 0, y = 0;           // Button, Pointer: in the window's pixels from its top left
    int width = 0, height = 0;  // Window: its size as reported
    bool drawn = true;          // Frame: its picture is drawn (a fast replay skips some)
    bool resizeWindow = false;  // Window: the window itself must still be made that size
};

inline FlightEvent tickEvent() { return {FlightEventKind::Tick}; }
inline FlightEvent frameEvent(bool drawn = true)
{
    FlightEvent event{FlightEventKind::Frame};
    event.drawn = drawn;
    return event;
}
inline FlightEvent keyEvent(unsigned char key)
{
    FlightEvent event{FlightEventKind::Key};
    event.key = key;
    return event;
}
inline FlightEvent buttonEvent(int button, int state, int x, int y)
{
    FlightEvent event{FlightEventKind::Button};
    event.button = button;
    event.state = state;
    event.x = x;
    event.y = y;
    return event;
}
inline FlightEvent pointerEvent(int x, int y)
{
    FlightEvent event{FlightEventKind::Pointer};
    event.x = x;
    event.y = y;
    return event;
}
inline FlightEvent windowEvent(int width, int height, bool resizeWindow = false)
{
    FlightEvent event{FlightEventKind::Window};
    event.width = width;
    event.height = height;
    event.resizeWindow = resizeWindow;
    return event;
}
