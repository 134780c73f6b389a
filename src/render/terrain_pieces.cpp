#include "render/terrain_pieces.h"

#include <algorithm>
#include <cmath>

#include "flight/instruments.h"
#include "render/geometry.h"
#include "flight/projection.h"

namespace {

constexpr int RUN_CELLS = 8;
constexpr double VIEW_MARGIN = 1.0;  // metres
// Any ray of the view is at most 38 degrees off its axis (the corner of a
// 50-degree, 4/3 frustum), so water d metres below the eye lies at least
// 0.79 d in front of it: 15 m keeps it beyond the near plane with room.
constexpr double LOWEST_EYE_OVER_WATER = 15.0;

// The occlusion test. Every point 13 m from the eye is beyond the near plane
// (13 cos 38 degrees > 10), so the terrain that hides a piece is drawn.
constexpr double NEAREST_EYE_TO_TERRAIN = 13.0;
// Rasterizers place a vertex on screen to 1/256 of a pixel or better; the
// test allows 1/16, plus a centimetre for the single precision of the
// vertices' transform.
constexpr double SNAP_PIXELS = 1.0 / 16;
constexpr double ROUNDING = 0.01;  // metres
// A wall must stand this far ahead of the piece, beyond the longest side of
// a triangle, so that its depth never ties with the piece's after rounding.
constexpr double DEPTH_MARGIN = 1.0;
// And the rays must pass this far under its top, beyond any snapping.
constexpr double CLEARANCE = 0.05;
// Walls tried per piece, from the first far enough ahead of it towards the
// eye; nearly every hidden piece is found at the first.
constexpr int WALLS_TRIED = 4;

bool drownedCell(const SimState& s, int i, int j)
{
    const int h[4] = {s.heights[i][j], s.heights[i + 1][j], s.heights[i][j + 1], s.heights[i + 1][j + 1]};
    const double x0 = double(s.Xtemin) + i, y0 = double(s.Ytemin) + j;
    return *std::max_element(h, h + 4) < 0 && overOcean(s, x0, y0) && overOcean(s, x0 + 1, y0 + 1);
}

// Widens the box low .. high to hold grid vertex (i, j).
void includeVertex(double low[3], double high[3], const SimState& s, int i, int j)
{
    const double vertex[3] = {double(s.Xtemin) + i, double(s.Ytemin) + j, double(s.heights[i][j])};
    for (int c = 0; c < 3; ++c) {
        low[c] = std::min(low[c], vertex[c]);
        high[c] = std::max(high[c], vertex[c]);
    }
}

void growBox(TerrainPiece& piece, const SimState& s, int i, int j)
{
    for (int di = 0; di < 2; ++di)
        for (int dj = 0; dj < 2; ++dj)
            includeVertex(piece.low, piece.high, s, i + di, j + dj);
}

double distanceToBox(const double p[3], const double low[3], const double high[3])
{
    double squared = 0;
    for (int c = 0; c < 3; ++c) {
        const double outside = std::max({low[c] - p[c], 0.0, p[c] - high[c]});
        squared += outside * outside;
    }
    return std::sqrt(squared);
}

// The depth of the box's farthest corner along the line of sight (sign 1),
// or of its nearest (sign -1).
double boxDepth(const OcclusionView& v, const double low[3], const double high[3], int sign)
{
    double depth = 0;
    for (int c = 0; c < 3; ++c) {
        const double fromLow = v.forward[c] * (low[c] - v.eye[c]), fromHigh = v.forward[c] * (high[c] - v.eye[c]);
        depth += sign > 0 ? std::max(fromLow, fromHigh) : std::min(fromLow, fromHigh);
    }
    return depth;
}

// Vertex k of grid line `line` across `axis`: the line x = Xtemin + line
// (axis 0) runs along j, the line y = Ytemin + line (axis 1) along i.
int lineHeight(const SimState& s, int axis, int line, int k)
{
    return axis == 0 ? s.heights[line][k] : s.heights[k][line];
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

// The unit vector from the eye towards the centre.
void lineOfSight(const CameraView& view, double forward[3])
{
    for (int c = 0; c < 3; ++c)
        forward[c] = view.center[c] - view.eye[c];
    normalise(forward, 3);
}

// The tangents of half the field of view, across and up.
double halfWidthTangent() { return std::tan(toRadians(FIELD_OF_VIEW / 2)) * ASPECT; }
double halfHeightTangent() { return std::tan(toRadians(FIELD_OF_VIEW / 2)); }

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
    for (int i = 0; i < cellsX; ++i)
        for (int j = 0; j < cellsY; ++j) {
            const bool drowned = drownedCell(s, i, j);
            if (j % RUN_CELLS == 0 || pieces.back().drowned != drowned)
                pieces.push_back(startPiece(i * cellsY + j, drowned));
            ++pieces.back().cellCount;
            growBox(pieces.back(), s, i, j);
        }
    return pieces;
}

TerrainRelief terrainRelief(const SimState& s)
{
    TerrainRelief relief = {{HUGE_VAL, HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}, -HUGE_VAL, 0, 0};
    const int lastI = terrainCellsX(s), lastJ = terrainCellsY(s);
    if (lastI == 0 || lastJ == 0)
        return relief;
    // The sides of the triangles from vertex (i, j): along j, along i, and
    // the diagonal from (i, j + 1) to (i + 1, j).
    auto side = [&](int i0, int j0, int i1, int j1) {
        const double rise = std::fabs(double(s.heights[i1][j1]) - s.heights[i0][j0]);
        const double run = double((i1 - i0) * (i1 - i0) + (j1 - j0) * (j1 - j0));
        relief.longestEdge = std::max(relief.longestEdge, std::sqrt(run + rise * rise));
        relief.steepestRise = std::max(relief.steepestRise, rise);
    };
    for (int i = 0; i <= lastI; ++i)
        for (int j = 0; j <= lastJ; ++j) {
            includeVertex(relief.low, relief.high, s, i, j);
            if (i == 0 || j == 0 || i == lastI || j == lastJ)
                relief.borderTop = std::max(relief.borderTop, double(s.heights[i][j]));
            if (j < lastJ)
                side(i, j, i, j + 1);
            if (i < lastI)
                side(i, j, i + 1, j);
            if (i < lastI && j > 0)
                side(i, j, i + 1, j - 1);
        }
    return relief;
}

Frustum viewFrustum(const CameraView& view)
{
    double forward[3], side[3], up[3];
    lineOfSight(view, forward);
    cross(forward, view.up, side);
    normalise(side, 3);
    cross(side, forward, up);

    const double tanX = halfWidthTangent(), tanY = halfHeightTangent();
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

OcclusionView occlusionView(const TerrainRelief& relief, const CameraView& view, int width, int height)
{
    OcclusionView v;
    std::copy(view.eye, view.eye + 3, v.eye);
    lineOfSight(view, v.forward);
    const bool overGrid = v.eye[0] >= relief.low[0] && v.eye[0] <= relief.high[0] &&
                          v.eye[1] >= relief.low[1] && v.eye[1] <= relief.high[1];
    // From over the grid every ray starts above the surface; from beside it,
    // a ray that stays above the edge's highest vertex enters the grid above
    // the surface too.
    v.wallFloor = overGrid ? -HUGE_VAL : relief.borderTop;
    v.snapPerMetre = width > 0 && height > 0
                         ? SNAP_PIXELS * std::max(2 * halfWidthTangent() / width, 2 * halfHeightTangent() / height)
                         : 0;
    v.usable = width > 0 && height > 0 && distanceToBox(v.eye, relief.low, relief.high) >= NEAREST_EYE_TO_TERRAIN &&
               (!overGrid || v.eye[2] > relief.high[2]);
    return v;
}

// A wall is the rectangle under grid line `line` that the rays from the eye
// to the piece cross, from the floor up to the lowest vertex over it: it
// lies under the surface, so a ray that goes from above the surface to
// through the wall has met the surface on the way.
bool hiddenByTerrain(const SimState& s, const TerrainRelief& relief, const OcclusionView& v,
                     const TerrainPiece& piece)
{
    if (!v.usable)
        return false;
    // The box grown by how far its vertices and the pixels' rays may stray.
    const double snap = v.snapPerMetre * std::max(boxDepth(v, piece.low, piece.high, 1), 0.0) + ROUNDING;
    double low[3], high[3];
    for (int c = 0; c < 3; ++c)
        low[c] = piece.low[c] - snap, high[c] = piece.high[c] + snap;
    const double clearance = CLEARANCE + snap * (1 + relief.steepestRise);
    const double floor = v.wallFloor + clearance;
    if (v.eye[2] <= floor)
        return false;

    // The walls stand across the axis along which the piece lies farther
    // from the eye; the rays cross them at depth t times their end's depth.
    const int a = std::fabs(low[1] + high[1] - 2 * v.eye[1]) >= std::fabs(low[0] + high[0] - 2 * v.eye[0]) ? 1 : 0;
    const int b = 1 - a;
    const double depthLow = boxDepth(v, low, high, -1);
    double faceDepth[2];
    for (int face = 0; face < 2; ++face) {
        double faceLow[3], faceHigh[3];
        for (int c = 0; c < 3; ++c)
            faceLow[c] = low[c], faceHigh[c] = high[c];
        faceLow[a] = faceHigh[a] = face ? high[a] : low[a];
        faceDepth[face] = boxDepth(v, faceLow, faceHigh, 1);
    }
    if (depthLow <= 0)
        return false;
    const double deepestWall = depthLow - relief.longestEdge - snap - DEPTH_MARGIN;
    const double origin[2] = {double(s.Xtemin), double(s.Ytemin)};
    const int cells[2] = {terrainCellsX(s), terrainCellsY(s)};
    // The first line in front of the piece, then the first line far enough
    // ahead: a wall at a crosses at depth (a - eye) times each face's slope.
    double before;
    int towardsEye;
    if (v.eye[a] < low[a])
        before = low[a], towardsEye = -1;
    else if (v.eye[a] > high[a])
        before = high[a], towardsEye = 1;
    else
        return false;
    for (int face = 0; face < 2; ++face) {
        const double slope = faceDepth[face] / ((face ? high : low)[a] - v.eye[a]);
        const double deepEnough = v.eye[a] + deepestWall / slope;
        before = towardsEye < 0 ? std::min(before, deepEnough) : std::max(before, deepEnough);
    }
    if ((v.eye[a] - before) * towardsEye <= 0)
        return false;
    int line = towardsEye < 0 ? int(std::ceil(before - origin[a])) - 1 : int(std::floor(before - origin[a])) + 1;

    for (int tried = 0; tried < WALLS_TRIED; ++tried, line += towardsEye) {
        const double at = origin[a] + line;
        if (line < 0 || line > cells[a] || (v.eye[a] - at) * towardsEye <= 0)
            return false;
        double uLow = HUGE_VAL, uHigh = -HUGE_VAL, zLow = HUGE_VAL, zHigh = -HUGE_VAL, wallDepth = -HUGE_VAL;
        for (int face = 0; face < 2; ++face) {
            const double t = (at - v.eye[a]) / ((face ? high : low)[a] - v.eye[a]);
            for (double end : {low[b], high[b]}) {
                const double u = v.eye[b] + t * (end - v.eye[b]);
                uLow = std::min(uLow, u), uHigh = std::max(uHigh, u);
            }
            for (double end : {low[2], high[2]}) {
                const double z = v.eye[2] + t * (end - v.eye[2]);
                zLow = std::min(zLow, z), zHigh = std::max(zHigh, z);
            }
            wallDepth = std::max(wallDepth, t * faceDepth[face]);
        }
        if (wallDepth >= deepestWall || zLow <= floor || uLow < origin[b] || uHigh > origin[b] + cells[b])
            continue;
        const int first = int(std::floor(uLow - origin[b])), last = int(std::ceil(uHigh - origin[b]));
        int top = lineHeight(s, a, line, first);
        for (int k = first + 1; k <= last; ++k)
            top = std::min(top, lineHeight(s, a, line, k));
        if (zHigh <= top - clearance)
            return true;
    }
    return false;
}

std::vector<TerrainBatch> terrainBatches(const SimState& s, const TerrainRelief& relief,
                                         const std::vector<TerrainPiece>& pieces, const CameraView& view)
{
    const Frustum frustum = viewFrustum(view);
    const bool hideDrowned = oceanHidesDrownedCells(s, view);
    const OcclusionView occlusion = occlusionView(relief, view, s.windowWidth, s.windowHeight);
    const int cellsY = terrainCellsY(s);
    std::vector<TerrainBatch> batches;
    for (const TerrainPiece& piece : pieces) {
        if ((piece.drowned && hideDrowned) || outsideView(frustum, piece) ||
            hiddenByTerrain(s, relief, occlusion, piece))
            continue;
        for (int cell = piece.firstCell; cell < piece.firstCell + piece.cellCount; ++cell) {
            const int band = heightBand(s.heights[cell / cellsY][cell % cellsY]);
            if (batches.empty() || batches.back().band != band ||
                batches.back().firstCell + batches.back().cellCount != cell)
                batches.push_back({cell, 0, band});
            ++batches.back().cellCount;
        }
    }
    return batches;
}
