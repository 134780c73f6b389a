#pragma once

#include "scenario/state.h"

// Fixed lighting and depth state and the first view; once, after the window
// exists.
void initView(SimState& s);

// Loads the camera of the current aircraft onto the model-view matrix.
void computeCamera(SimState& s);

// The window callbacks.
void reshape(int width, int height);
void display();

// One frame: light, clear, the three lists, then one step and the view the
// next frame uses. `display` runs it on `sim` and swaps the buffers.
void drawFrame(SimState& s);
