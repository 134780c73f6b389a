#pragma once

#include "scenario/state.h"

constexpr double VEL_STEP = 5.0;
constexpr double ROLL_STEP = 2.0;
constexpr double PITCH_GAIN = 5.0;
constexpr double YAW_GAIN = 5.0;
constexpr int CAMERA_STEP = 50;  // metres: b cycles the chase distance 0, 50, 100

// Button and state numbers as the window system reports them.
constexpr int BUTTON_LEFT = 0;
constexpr int BUTTON_MIDDLE = 1;
constexpr int BUTTON_RIGHT = 2;
constexpr int BUTTON_DOWN = 0;
constexpr int BUTTON_UP = 1;

enum class KeyEffect { Redisplay, Quit };

// Applies a key of FLIGHT_KEYS (key_table.h) to the current aircraft, the
// selection, the camera or the overlay; every key but the quit key asks for
// a frame, those outside the table too.
KeyEffect applyKey(SimState& s, unsigned char key);

// Sets yaw and pitch absolutely from the pointer position in the window; a
// window of zero width or height leaves them as they are.
void applyPointer(SimState& s, int x, int y);

// The window's size as the window system reports it, which the pointer and
// the overlay scale by.
void keepWindowSize(SimState& s, int width, int height);
