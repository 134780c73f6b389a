#pragma once

#include "render/frame.h"
#include "render/geometry.h"
#include "render/materials.h"
#include "scenario/state.h"

// Display list numbers.
constexpr int LIST_OCEAN = 1;
constexpr int LIST_TERRAIN = 2;
constexpr int LIST_NAVES = 3;

// The bits of the current context's depth buffer, as GL reports them.
int depthBufferBits();

// Compiles the terrain, then the ocean; once, at start-up, with the bits of
// the depth buffer the frames are drawn into.
void buildSceneLists(const SimState& s, int depthBits);

// The terrain of the frame, as seen from its view through its projection:
// every piece in order, but for those that the view proves hidden (outside
// it, drowned under the ocean, or behind the terrain). Where the proof does
// not hold for that projection and depth buffer, the whole LIST_TERRAIN.
void drawTerrain(const FrameDescription& frame);

// The diffuse colour's `channel` (0 red, 1 green, 2 blue) of height band
// `band`, or of the ocean for BAND_COUNT, as the terrain is lit: the
// page's map from above uses it.
float terrainBandColour(int band, int channel);

// The material for both faces: diffuse, specular, shininess.
void applyMaterial(const Material& material);

// The three vertices, inside a glBegin(GL_TRIANGLES) pair.
void emitVertices(const Triangle& triangle);

// Recompiles the aircraft list from the fleet as it is now.
void buildNaveList(const SimState& s);
