#pragma once

#include "scenario/state.h"

constexpr int BAND_COUNT = 5;
constexpr int BAND_BASE = 5;     // metres: band k holds heights from 5 + 10k
constexpr int BAND_HEIGHT = 10;  // to 14 + 10k
constexpr double NAVE_SIZE = 5.0;

// One triangle as OpenGL gets it: the normal, then three vertices.
struct Triangle {
    float normal[3];
    float vertex[3][3];
};

// A grid cell: two triangles sharing the diagonal from (x0, y0+1) to (x0+1, y0),
// both drawn in the band of the cell's (i, j) corner.
struct TerrainCell {
    int band;
    Triangle triangle[2];
};

// Height band (h - 5) / 10, truncated towards zero; heights outside -4 .. 54
// take the nearest band.
int heightBand(int height);

// Cells are numbered row by row, i outer and j inner: the order of the
// terrain list, of the frames' vertex buffer and of the pieces.
int cellNumber(const SimState& s, int i, int j);
struct CellPosition {
    int i, j;
};
CellPosition cellPosition(const SimState& s, int number);

// The band a cell is drawn in: its (i, j) corner's, for both triangles.
int cellBand(const SimState& s, int i, int j);

TerrainCell terrainCell(const SimState& s, int i, int j);

// The red triangle of an aircraft: tip at its position, base 5 m behind,
// 10 m wide, in the plane of the wings, with its up vector as the normal.
Triangle naveTriangle(const Nave& nave);
