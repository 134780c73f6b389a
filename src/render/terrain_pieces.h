#pragma once

#include <vector>

#include "flight/camera.h"
#include "scenario/state.h"

// The terrain cut into pieces that keep the cells' order (row by row, i
// outer, j inner): strips of rows, each cut again where cells change between
// dry and drowned. A frame may leave out a piece that it can prove shows no
// fragment: one wholly outside the view, or a drowned one under an ocean that
// every ray from the eye meets first.
struct TerrainPiece {
    int firstCell;  // index i * cellsY + j of its first cell
    int cellCount;
    double low[3], high[3];  // the box around its vertices
    bool drowned;            // every cell under the water, inside the ocean rectangle
};

std::vector<TerrainPiece> terrainPieces(const SimState& s);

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
