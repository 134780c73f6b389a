#pragma once

#include "flight/camera.h"
#include "flight/projection.h"
#include "render/geometry.h"
#include "scenario/state.h"

// A tape compared with the one on screen, as a frame draws it: its current
// aircraft's triangle in the tape's own colour, unlit (review/ghosts.h).
struct GhostShape {
    Triangle triangle;
    float colour[3];
};

// Everything one frame draws, handed to the renderer whole: the world (the
// terrain to cull and the aircraft the overlay describes), the view and the
// projection it is seen through, the window's size in pixels, whether the
// overlay is shown, and the ghosts of the tapes compared with it (none
// unless the page compares tapes). The renderer reads the window's size and the overlay
// switch from here, never from the state.
struct FrameDescription {
    const SimState* world;
    CameraView view;
    Projection projection;
    int windowWidth, windowHeight;
    bool overlayShown;
    const GhostShape* ghosts = nullptr;
    int ghostCount = 0;
};

// The frame the state shows from `view`: its window and its overlay switch.
inline FrameDescription describeFrame(const SimState& s, const CameraView& view,
                                      const Projection& projection = PROJECTION)
{
    return {&s, view, projection, s.windowWidth, s.windowHeight, s.overlayShown, nullptr, 0};
}
