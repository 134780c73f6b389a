#pragma once

#include <vector>

#include "flight/camera.h"
#include "flight/projection.h"
#include "scenario/state.h"

// Why a frame may leave pieces out, and what each margin pays for, is told at
// the top of terrain_pieces.cpp.

// An axis-aligned box, metres.
struct Box {
    double low[3], high[3];
};

// The terrain cut into pieces that keep the cells' order (cellNumber): runs
// of at most eight cells of one row, cut again where cells change between
// dry and drowned. A frame may leave out a piece that it can prove shows no
// fragment: one wholly outside the view, a drowned one under an ocean that
// every ray from the eye meets first, or one behind a part of the terrain
// that every ray from the eye meets first.
struct TerrainPiece {
    int firstCell;  // the cellNumber of its first cell
    int cellCount;
    Box box;       // around its vertices
    bool drowned;  // every cell under the water, inside the ocean rectangle
};

std::vector<TerrainPiece> terrainPieces(const SimState& s);

// What the occlusion test needs to know of the whole terrain, found once.
struct TerrainRelief {
    Box box;              // around every vertex
    double borderTop;     // the highest vertex on the grid's edge
    double longestEdge;   // the longest side of any triangle
    double steepestRise;  // the largest height step along a triangle's side
};

TerrainRelief terrainRelief(const SimState& s);

// The depth buffer must resolve this much depth, along the line of sight,
// at the far plane with room for its rounding: the proofs of hidden pieces
// leave at least that between a piece and what hides it, or the share of it
// that the rounding at the piece's depth needs.
constexpr double DEPTH_MARGIN = 1.0;  // metres
constexpr int DEPTH_ROUNDING_UNITS = 16;
// A window depth computed in single precision is no finer than this, however
// many bits the buffer has.
constexpr int SINGLE_PRECISION_DEPTH_BITS = 24;

// The fewest depth bits for which DEPTH_MARGIN at the far plane spans
// DEPTH_ROUNDING_UNITS steps of the buffer. One step of window depth at
// depth d is d^2 (far - near) / (far near) metres times 2^-bits.
constexpr int depthBitsNeeded(const Projection& p)
{
    const double metresPerUnitAtFar = p.farPlane * (p.farPlane - p.nearPlane) / p.nearPlane;
    double units = 1;
    int bits = 0;
    while (units * DEPTH_MARGIN < DEPTH_ROUNDING_UNITS * metresPerUnitAtFar && bits < 64)
        units *= 2, ++bits;
    return bits;
}

// A perspective that the culling's argument covers: a field of view below
// 180 degrees, and 0 < near < far.
constexpr bool cullableProjection(const Projection& p)
{
    return p.fieldOfView > 0 && p.fieldOfView < 180 && p.aspect > 0 && p.nearPlane > 0 &&
           p.farPlane > p.nearPlane;
}

// Whether frames drawn with `projection` into a depth buffer of `depthBits`
// may leave out any piece. Where not, they draw the whole LIST_TERRAIN.
bool cullingHolds(const Projection& projection, int depthBits);

// The six planes of the view, each as a, b, c, d with a unit normal pointing
// inside: a point p is inside when a p.x + b p.y + c p.z + d >= 0.
struct Frustum {
    double planes[6][4];
};

Frustum viewFrustum(const CameraView& view, const Projection& projection);

// True only when the box lies wholly beyond one plane, by more than a margin
// that covers the single precision of the matrices that GL uses.
bool outsideView(const Frustum& frustum, const TerrainPiece& piece);

// The eye as the occlusion tests see it, for one frame.
struct OcclusionView {
    bool overWater;        // over the ocean rectangle, high enough for the ocean test
    bool overTerrain;      // far enough from the terrain for the terrain test
    double eye[3];
    double forward[3];     // unit, along the line of sight
    double cornerCosine;   // of the widest angle between a pixel's ray and the line of sight
    double farPlane;
    double wallFloor;      // a ray below this height may pass under the grid's edge
    double snapPerMetre;   // how far a vertex may move on screen, per metre of depth
};

OcclusionView occlusionView(const SimState& s, const TerrainRelief& relief, const CameraView& view,
                            const Projection& projection, int width, int height);

// Whether cell (i, j) lies wholly under the water: its four corners below
// the ocean's height 0, inside the ocean rectangle. From above, the ocean
// hides it.
bool drownedCell(const SimState& s, int i, int j);

// True only when the piece is drowned and every pixel's ray to it meets the
// ocean first, far enough ahead that the ocean is nearer in the depth buffer
// whatever the rounding.
bool hiddenByOcean(const SimState& s, const OcclusionView& view, const TerrainPiece& piece);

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

// What a frame drawn with `projection` in a window of `width` x `height`
// pixels draws of the terrain from `view`, in the cells' order: the cells of
// every piece that it cannot prove hidden, joined into runs. Only where
// cullingHolds.
std::vector<TerrainBatch> terrainBatches(const SimState& s, const TerrainRelief& relief,
                                         const std::vector<TerrainPiece>& pieces, const CameraView& view,
                                         const Projection& projection, int width, int height);
