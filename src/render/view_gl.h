#pragma once

#include "flight/camera.h"
#include "flight/projection.h"
#include "render/frame.h"

// Fixed lighting and depth state and the viewport of a window of the given
// size; once, after the window exists.
void initView(int width, int height);

// A new window size: the viewport follows it; the projection keeps its fixed
// aspect.
void resizeView(int width, int height);

// Loads `view` onto the model-view matrix.
void loadView(const CameraView& view);

// Loads `projection` onto the projection matrix, and leaves that matrix
// selected. The program only ever loads PROJECTION.
void loadProjection(const Projection& projection);

// The picture of one frame as seen from its view through its projection (the
// one the projection matrix holds, for the terrain's culling): light, clear,
// the three lists and the overlay when it is shown. The caller swaps the
// buffers.
void drawScene(const FrameDescription& frame);
