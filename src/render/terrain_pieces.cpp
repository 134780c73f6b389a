#include "render/terrain_pieces.h"

#include <algorithm>
#include <cmath>

#include "flight/instruments.h"
#include "render/geometry.h"
#include "render/projection.h"

namespace {

constexpr int STRIP_ROWS = 4;
constexpr double VIEW_MARGIN = 1.0;  // metres
// Any ray of the view is at most 38 degrees off its axis (the corner of a
// 50-degree, 4/3 frustum), so water d metres below the eye lies at least
// 0.79 d in front of it: 15 m keeps it beyond the near plane with room.
constexpr double LOWEST_EYE_OVER_WATER = 15.0;

bool drownedCell(const SimState& s, int i, int j)
{
    const int h[4] = {s.heights[i][j], s.heights[i + 1][j], s.heights[i][j + 1], s.heights[i + 1][j + 1]};
    const double x0 = double(s.Xtemin) + i, y0 = double(s.Ytemin) + j;
    return *std::max_element(h, h + 4) < 0 && overOcean(s, x0, y0) && overOcean(s, x0 + 1, y0 + 1);
}

void growBox(TerrainPiece& piece, const SimState& s, int i, int j)
{
    for (int di = 0; di < 2; ++di)
        for (int dj = 0; dj < 2; ++dj) {
            const double corner[3] = {double(s.Xtemin) + i + di, double(s.Ytemin) + j + dj,
                                      double(s.heights[i + di][j + dj])};
            for (int c = 0; c < 3; ++c) {
                piece.low[c] = std::min(piece.low[c], corner[c]);
                piece.high[c] = std::max(piece.high[c], corner[c]);
            }
        }
}

TerrainPiece startPiece(int cell, bool drowned)
{
    return {cell, 0, {HUGE_VAL, HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}, drowned};
}

// Divides the first `count` values by the length of the first three.
void normalise(double* values, int count)
{
    const double length = std::sqrt(values[0] * values[0] + values[1] * values[1] + values[2] * values[2]);
    for (int k = 0; k < count; ++k)
        values[k] /= length;
}

void cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// The plane through the eye containing `along` and `across`, its normal
// turned towards `inside`.
void planeThroughEye(const double eye[3], const double along[3], const double across[3],
                     const double inside[3], double plane[4])
{
    cross(along, across, plane);
    if (plane[0] * inside[0] + plane[1] * inside[1] + plane[2] * inside[2] < 0)
        for (int c = 0; c < 3; ++c)
            plane[c] = -plane[c];
    plane[3] = -(plane[0] * eye[0] + plane[1] * eye[1] + plane[2] * eye[2]);
    normalise(plane, 4);
}

}  // namespace

std::vector<TerrainPiece> terrainPieces(const SimState& s)
{
    std::vector<TerrainPiece> pieces;
    const int cellsX = terrainCellsX(s), cellsY = terrainCellsY(s);
    for (int strip = 0; strip < cellsX; strip += STRIP_ROWS)
        for (int i = strip; i < std::min(strip + STRIP_ROWS, cellsX); ++i)
            for (int j = 0; j < cellsY; ++j) {
                const bool drowned = drownedCell(s, i, j);
                const bool newStrip = i == strip && j == 0;
                if (newStrip || pieces.back().drowned != drowned)
                    pieces.push_back(startPiece(i * cellsY + j, drowned));
                ++pieces.back().cellCount;
                growBox(pieces.back(), s, i, j);
            }
    return pieces;
}

Frustum viewFrustum(const CameraView& view)
{
    double forward[3], side[3], up[3];
    for (int c = 0; c < 3; ++c)
        forward[c] = view.center[c] - view.eye[c];
    normalise(forward, 3);
    cross(forward, view.up, side);
    normalise(side, 3);
    cross(side, forward, up);

    const double tanY = std::tan(toRadians(FIELD_OF_VIEW / 2)), tanX = tanY * ASPECT;
    Frustum f;
    double edge[3], inside[3];
    const double* e = view.eye;
    for (int sign : {-1, 1}) {
        double* plane = f.planes[sign < 0 ? 0 : 1];  // left, right
        for (int c = 0; c < 3; ++c)
            edge[c] = forward[c] + sign * tanX * side[c], inside[c] = forward[c];
        planeThroughEye(e, edge, up, inside, plane);
        plane = f.planes[sign < 0 ? 2 : 3];  // bottom, top
        for (int c = 0; c < 3; ++c)
            edge[c] = forward[c] + sign * tanY * up[c];
        planeThroughEye(e, edge, side, inside, plane);
    }
    const double eyeAlong = forward[0] * e[0] + forward[1] * e[1] + forward[2] * e[2];
    double* nearPlane = f.planes[4];
    double* farPlane = f.planes[5];
    for (int c = 0; c < 3; ++c)
        nearPlane[c] = forward[c], farPlane[c] = -forward[c];
    nearPlane[3] = -(eyeAlong + NEAR_PLANE);
    farPlane[3] = eyeAlong + FAR_PLANE;
    return f;
}

bool outsideView(const Frustum& frustum, const TerrainPiece& piece)
{
    for (const double* plane : frustum.planes) {
        // The box's corner farthest along the plane's normal.
        double best = plane[3];
        for (int c = 0; c < 3; ++c)
            best += plane[c] * (plane[c] > 0 ? piece.high[c] : piece.low[c]);
        if (best < -VIEW_MARGIN)
            return true;
    }
    return false;
}

bool oceanHidesDrownedCells(const SimState& s, const CameraView& view)
{
    return view.eye[2] >= LOWEST_EYE_OVER_WATER && overOcean(s, view.eye[0], view.eye[1]);
}
