#pragma once

#include "scenario/state.h"

// One simulation step: the current aircraft moves by vel along its direction,
// then aircraft i turns by its roll, pitch and yaw rates.
void stepNave(SimState& s, int i);
