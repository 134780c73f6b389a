#pragma once

#include "flight/camera.h"
#include "scenario/state.h"

// Display list numbers.
constexpr int LIST_OCEAN = 1;
constexpr int LIST_TERRAIN = 2;
constexpr int LIST_NAVES = 3;

// Compiles the terrain, then the ocean; once, at start-up.
void buildSceneLists(const SimState& s);

// The terrain as seen from `view`: every piece in order, but for those that
// the view proves hidden (outside it, drowned under the ocean, or behind the
// terrain). With culling off, the whole LIST_TERRAIN.
void drawTerrain(const SimState& s, const CameraView& view);
void setTerrainCulling(bool enabled);

// Recompiles the aircraft list from the fleet as it is now.
void buildNaveList(const SimState& s);
