#pragma once

#include <cstdio>

#include "flight/camera.h"
#include "scenario/state.h"

// The run control: pause, resume and single step, and what each callback
// does to the simulation. Its rules, all of them in run_control.cpp:
//
//   state            running  reportPending  a tick...
//   Running             1           0        rebuilds the aircraft list and asks for a frame
//   Paused              0           0        does nothing
//   Step requested      1           1        works as when running, prints the report, pauses
//
//   Running        --right release-->  Paused
//   Paused         --right release-->  Running
//   Paused         --left release--->  Step requested (the hint is printed)
//   Step requested --right release-->  Paused (the report is dropped)
//   Step requested --tick------------> Paused (the report is printed)
//
// Every other button event, the keys and the pointer leave both flags as they
// are; running 0 with reportPending 1 never arises.
//
// The order of the callbacks: a tick comes before the frame it asks for, so
// the report describes the current aircraft before the step that frame takes.
// Every frame, whatever asked for it (a tick, a key, the window system),
// draws from the view the frame before computed, then steps the current
// aircraft once and computes the view for the next frame.

// One timer tick. Returns whether it rebuilds the aircraft list and asks for
// a frame; a pending single step pauses again here and prints its report.
bool runTick(SimState& s, FILE* out);

// A mouse button event; a single step prints its two-line hint to `out`.
void applyMouseButton(SimState& s, int button, int state, FILE* out);

// What a frame does after its picture: one step of the current aircraft, and
// the view the next frame is drawn from.
CameraView advanceFrame(SimState& s);

void printStepReport(const SimState& s, FILE* out);
