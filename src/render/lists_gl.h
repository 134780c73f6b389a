#pragma once

#include "flight/camera.h"
#include "scenario/state.h"

// Display list numbers.
constexpr int LIST_OCEAN = 1;
constexpr int LIST_TERRAIN = 2;
constexpr int LIST_NAVES = 3;
// The terrain's pieces, from here on; the aircraft list is compiled only at
// the first tick, so a number handed out by glGenLists could be 3.
constexpr int FIRST_PIECE_LIST = 4;

// Compiles the terrain, then the ocean; once, at start-up.
void buildSceneLists(const SimState& s);

// The terrain as seen from `view`: every piece in order, but for those that
// the view proves hidden (outside it, or drowned under the ocean). With
// culling off, the whole LIST_TERRAIN.
void drawTerrain(const SimState& s, const CameraView& view);
void setTerrainCulling(bool enabled);

// Recompiles the aircraft list from the fleet as it is now.
void buildNaveList(const SimState& s);
