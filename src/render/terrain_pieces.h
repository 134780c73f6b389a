#pragma once

#include <vector>

#include "flight/camera.h"
#include "scenario/state.h"

// The terrain cut into pieces that keep the cells' order (row by row, i
// outer, j inner): runs of at most eight cells of one row, cut again where
// cells change between dry and drowned. A frame may leave out a piece that
// it can prove shows no fragment: one wholly outside the view, a drowned one
// under an ocean that every ray from the eye meets first, or one behind a
// part of the terrain that every ray from the eye meets first.
struct TerrainPiece {
    int firstCell;  // index i * cellsY + j of its first cell
    int cellCount;
    double low[3], high[3];  // the box around its vertices
    bool drowned;            // every cell under the water, inside the ocean rectangle
};

std::vector<TerrainPiece> terrainPieces(const SimState& s);

// What the occlusion test needs to know of the whole terrain, found once.
struct TerrainRelief {
    double low[3], high[3];  // the box around every vertex
    double borderTop;        // the highest vertex on the grid's edge
    double longestEdge;      // the longest side of any triangle
    double steepestRise;     // the largest height step along a triangle's side
};

TerrainRelief terrainRelief(const SimState& s);

// The six planes of the view, each as a, b, c, d with a unit normal pointing
// inside: a point p is inside when a p.x + b p.y + c p.z + d >= 0.
struct Frustum {
    double planes[6][4];
};

Frustum viewFrustum(const CameraView& view);

// True only when the box lies wholly beyond one plane, by more than a margin
// that covers the single precision of the matrices that GL uses.
bool outsideView(const Frustum& frustum, const TerrainPiece& piece);

// Whether the ocean hides every drowned piece from this eye: the eye is over
// the ocean rectangle and high enough that the water in front of it is never
// cut away by the near plane.
bool oceanHidesDrownedCells(const SimState& s, const CameraView& view);

// The eye as the occlusion test sees it, for one frame.
struct OcclusionView {
    bool usable;             // far enough from the terrain for the test to hold
    double eye[3];
    double forward[3];       // unit, along the line of sight
    double wallFloor;        // a ray below this height may pass under the grid's edge
    double snapPerMetre;     // how far a vertex may move on screen, per metre of depth
};

OcclusionView occlusionView(const TerrainRelief& relief, const CameraView& view, int width, int height);

// True only when, for every fragment of the piece, the ray from the eye
// first passes under the terrain's surface through a wall standing under a
// grid line, far enough ahead that the terrain's fragment there is nearer
// in the depth buffer whatever the rounding.
bool hiddenByTerrain(const SimState& s, const TerrainRelief& relief, const OcclusionView& view,
                     const TerrainPiece& piece);

// A run of consecutive cells of one band that a frame draws.
struct TerrainBatch {
    int firstCell;
    int cellCount;
    int band;
};

// What a frame draws of the terrain from `view`, in the cells' order: the
// cells of every piece that it cannot prove hidden, joined into runs.
std::vector<TerrainBatch> terrainBatches(const SimState& s, const TerrainRelief& relief,
                                         const std::vector<TerrainPiece>& pieces, const CameraView& view);
