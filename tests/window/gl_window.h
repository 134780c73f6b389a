#pragma once

#include <array>
#include <vector>

#include "flight/projection.h"
#include "render/materials.h"
#include "scenario/state.h"

// The flight the window tests show, and its state.
struct Flight;
extern Flight testFlight;
extern SimState& sim;

// One 400 x 300 window like the program's, shared by every window test of
// the process; opened by the test main.
void openTestWindow(int* argc, char** argv);

// Lets the window system deliver what is pending (one pass of the loop).
void pumpEvents();

using Pixel = std::array<int, 3>;

// The back buffer as the frame left it, before any swap; row 0 at the bottom.
std::vector<Pixel> readFrame();
Pixel pixelAt(const std::vector<Pixel>& frame, int x, int y);

// Puts `state` in the program's one state and sets up the view, the first
// frame's camera, the scene lists and the projection as the program does at
// start-up.
void startScene(const SimState& state);
// The same, as if the depth buffer had `depthBits` bits.
void startScene(const SimState& state, int depthBits);

// Draws one frame as the program does, from the view of the current aircraft
// as it is now (and so steps it), and reads the picture back. The terrain is
// culled for `projection`, which the projection matrix must hold.
std::vector<Pixel> drawFromCurrentView(const Projection& projection = PROJECTION);

// A surface facing the light straight on, seen by the infinite viewer, with
// the given cosine between its normal and the half vector.
Pixel litColour(const Material& material, double halfAngleCosine);

// |a - b| <= 3 in every channel.
bool nearlyEqual(const Pixel& a, const Pixel& b);
