#pragma once

#include "tape/tape.h"

// One event of the kinds a tape holds, as the flight applies it: a tick of
// the timer, a frame, a key, a mouse button, the pointer, the window's size,
// or the mark of a replay taken over. Whether it came from the window system
// or from a tape makes no difference to what it does.
struct FlightEvent {
    TapeEventKind kind;
    int value[4];               // key; button, state, x, y; x, y; width, height
    bool drawn = true;          // a frame: its picture is drawn (a fast replay skips some)
    bool resizeWindow = false;  // a window size: the window itself must still be made that size
};

inline FlightEvent tickEvent() { return {TapeEventKind::Tick, {0, 0, 0, 0}}; }
inline FlightEvent frameEvent(bool drawn = true) { return {TapeEventKind::Frame, {0, 0, 0, 0}, drawn}; }
inline FlightEvent keyEvent(unsigned char key) { return {TapeEventKind::Key, {key, 0, 0, 0}}; }
inline FlightEvent buttonEvent(int button, int state, int x, int y)
{
    return {TapeEventKind::Button, {button, state, x, y}};
}
inline FlightEvent pointerEvent(int x, int y) { return {TapeEventKind::Pointer, {x, y, 0, 0}}; }
inline FlightEvent windowEvent(int width, int height, bool resizeWindow = false)
{
    return {TapeEventKind::Window, {width, height, 0, 0}, true, resizeWindow};
}
inline FlightEvent takeOverEvent() { return {TapeEventKind::TakeOver, {0, 0, 0, 0}}; }
