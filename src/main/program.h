#pragma once

#include "scenario/state.h"

// The program's window and its timer, fixed: the scripts and the test window
// take them from here too.
constexpr int WINDOW_WIDTH = 400;
constexpr int WINDOW_HEIGHT = 300;
constexpr int WINDOW_X = 100;
constexpr int WINDOW_Y = 100;
constexpr const char* WINDOW_TITLE = "KTV2381  TR4 - ***Aerovanta***";

constexpr int TICK_MS = 10;
constexpr int FIRST_TICK_MS = 20;

