#pragma once

#include "scenario/state.h"

// One simulation step: the current aircraft moves by vel along its direction,
// then aircraft i turns by its roll, pitch and yaw rates.
void stepNave(SimState& s, int i);

// The frame drifts from unit length and perpendicularity by rounding, and with
// two or more rates non-zero the drift grows geometrically. Past this tolerance
// the step re-orthonormalises it; below it the step's own roundings stand.
constexpr double FRAME_TOLERANCE = 2e-6;
