#pragma once

#include "scenario/state.h"

// The program's window and its timer, fixed: the tests take them from here
// too. The title is src/main/window_title.txt's line, which the build hands
// on and the scripts read (scripts/lib.sh).
constexpr int WINDOW_WIDTH = 400;
constexpr int WINDOW_HEIGHT = 300;
constexpr int WINDOW_X = 100;
constexpr int WINDOW_Y = 100;
constexpr const char* WINDOW_TITLE = FLIGHTSIM_WINDOW_TITLE;

constexpr int TICK_MS = 10;
constexpr int FIRST_TICK_MS = 20;

