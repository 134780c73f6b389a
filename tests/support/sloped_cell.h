#pragma once

#include <memory>

#include "scenario/state.h"

// One cell, from (10, 20) to (11, 21): h00 = 0, h10 = 10, h01 = 4, h11 = 20.
// With u = x - 10 and v = y - 20, the first triangle (u + v <= 1) is the plane
// 10u + 4v and the second, through (1, 1, 20), (0, 1, 4) and (1, 0, 10), the
// plane -6 + 16u + 10v.
std::unique_ptr<SimState> slopedCell();
