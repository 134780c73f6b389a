#pragma once

#include "flight/camera.h"
#include "flight/projection.h"
#include "scenario/state.h"

// Everything one frame draws, handed to the renderer whole: the world (the
// terrain to cull and the aircraft the overlay describes), the view and the
// projection it is seen through, the window's size in pixels and whether the
// overlay is shown. The renderer reads the window's size and the overlay
// switch from here, never from the state.
struct FrameDescription {
    const SimState* world;
    CameraView view;
    Projection projection;
    int windowWidth, windowHeight;
    bool overlayShown;
};

// The frame the state shows from `view`: its window and its overlay switch.
inline FrameDescription describeFrame(const SimState& s, const CameraView& view,
                                      const Projection& projection = PROJECTION)
{
    return {&s, view, projection, s.windowWidth, s.windowHeight, s.overlayShown};
}
