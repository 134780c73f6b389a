/*
 * Turns the height grid and the aircraft into triangles ready for OpenGL. terrainCell reads the
 * heights at all four corners of a cell, so i + 1 and j + 1 must lie in the grid too. Cell numbers
 * and positions convert both ways as long as j stays below terrainCellsY.
 */
#include "render/geometry.h"

#include <algorithm>

int heightBand(int height)
{
    // Widened first, as the lowest int minus 5 would overflow. Height 54 gives 49 / 10 = 4; 55
    // gives 5, clamped to 4; -5 gives -1, clamped to 0.
    const long long band = (static_cast<long long>(height) - BAND_BASE) / BAND_HEIGHT;
    return static_cast<int>(std::clamp<long long>(band, 0, BAND_COUNT - 1));
}

int cellNumber(const SimState& s, int i, int j) { return i * terrainCellsY(s) + j; }

CellPosition cellPosition(const SimState& s, int number)
{
    return {number / terrainCellsY(s), number % terrainCellsY(s)};
}

int cellBand(const SimState& s, int i, int j) { return heightBand(s.heights[i][j]); }

namespace {

// Heights and coordinates can sit at the limits of int; their sums and
// differences are formed wide and only then rounded to float.
float wide(long long value) { return static_cast<float>(value); }

void setVertex(float* vertex, long long x, long long y, int height)
{
    vertex[0] = wide(x);
    vertex[1] = wide(y);
    vertex[2] = wide(height);
}

void setNormal(float* normal, long long nx, long long ny)
{
    normal[0] = wide(nx);
    normal[1] = wide(ny);
    normal[2] = 1.0f;
}

}  // namespace

TerrainCell terrainCell(const SimState& s, int i, int j)
{
    const long long h00 = s.heights[i][j], h10 = s.heights[i + 1][j];
    const long long h01 = s.heights[i][j + 1], h11 = s.heights[i + 1][j + 1];
    const long long x0 = static_cast<long long>(s.Xtemin) + i;
    const long long y0 = static_cast<long long>(s.Ytemin) + j;
    TerrainCell cell;
    cell.band = cellBand(s, i, j);
    Triangle& first = cell.triangle[0];
    // A plane's normal is (-slope in x, -slope in y, 1), and a cell is 1 wide, so height
    // differences are the slopes. With h00 = 10, h10 = 12 and h01 = 10 it is (-2, 0, 1), not of
    // unit length.
    setNormal(first.normal, h00 - h10, h00 - h01);
    setVertex(first.vertex[0], x0, y0, s.heights[i][j]);
    setVertex(first.vertex[1], x0, y0 + 1, s.heights[i][j + 1]);
    setVertex(first.vertex[2], x0 + 1, y0, s.heights[i + 1][j]);
    Triangle& second = cell.triangle[1];
    // This triangle's right angle is at (x0 + 1, y0 + 1), so both slopes are taken along the edges
    // that meet at h11.
    setNormal(second.normal, h01 - h11, h10 - h11);
    setVertex(second.vertex[0], x0, y0 + 1, s.heights[i][j + 1]);
    setVertex(second.vertex[1], x0 + 1, y0 + 1, s.heights[i + 1][j + 1]);
    setVertex(second.vertex[2], x0 + 1, y0, s.heights[i + 1][j]);
    return cell;
}

Triangle naveTriangle(const Nave& nave)
{
    float d[3], u[3];
    for (int c = 0; c < 3; ++c) {
        d[c] = static_cast<float>(nave.direcao[c]);
        u[c] = static_cast<float>(nave.up[c]);
    }
    // The cross product of direction and up points along the wings. Direction (1, 0, 0) and up (0,
    // 0, 1) give (0, -1, 0), which puts the base corners at (-5, -5, 0) and (-5, 5, 0) from the
    // position. The size holds only while the two vectors are perpendicular and of unit length.
    const float side[3] = {d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2],
                           d[0] * u[1] - d[1] * u[0]};
    Triangle t;
    for (int c = 0; c < 3; ++c) {
        const double* p = nave.posicao;
        const double* dir = nave.direcao;
        t.normal[c] = u[c];
        t.vertex[0][c] = static_cast<float>(p[c]);
        t.vertex[1][c] = static_cast<float>((double(side[c]) - dir[c]) * NAVE_SIZE + p[c]);
        t.vertex[2][c] = static_cast<float>((-double(side[c]) - dir[c]) * NAVE_SIZE + p[c]);
    }
    return t;
}
