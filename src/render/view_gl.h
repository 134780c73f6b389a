#pragma once

#include "render/projection.h"
#include "scenario/state.h"

// Fixed lighting and depth state and the first view; once, after the window
// exists.
void initView(SimState& s);

// Loads the camera of the current aircraft onto the model-view matrix.
void computeCamera(SimState& s);

// A new window size: kept for the pointer, and the viewport follows it; the
// projection keeps its fixed aspect.
void resizeView(SimState& s, int width, int height);

// Loads `projection` onto the projection matrix, and leaves that matrix
// selected; the frames cull the terrain for it. The program only ever loads
// PROJECTION.
void loadProjection(const Projection& projection);

// One frame: light, clear, the three lists and the overlay when it is shown,
// then one step and the view the next frame uses. The display callback runs
// it and swaps the buffers.
void drawFrame(SimState& s);
