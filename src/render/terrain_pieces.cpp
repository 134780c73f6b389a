// What a frame may leave out of the terrain, and why the picture stays the
// same to the pixel.
//
// A frame draws the ocean, then the terrain, with a less-than depth test. A
// pixel shows the nearest of the fragments on its ray through the pixel's
// centre. A piece may be left out only if, at every pixel where it would
// have a fragment, something that is still drawn has a fragment nearer by
// more than the depth buffer can confuse. What hides it lies nearer on the
// same ray, so within the far plane wherever the piece's fragment would be.
// There are three proofs.
//
// Outside the view: the piece's box lies wholly beyond one plane of the
// frustum. A fragment needs the piece's projection to cover a pixel's
// centre, and pixel centres lie half a pixel inside the viewport, far more
// than a vertex moves when the rasterizer snaps it. VIEW_MARGIN pays for the
// single precision of GL's matrices and clipping.
//
// Under the ocean: the piece is drowned (every vertex under the water, every
// cell inside the ocean rectangle) and the eye is over the rectangle, above
// the water. The ray from the eye to a point P under the water, inside the
// rectangle, crosses the water at a point Q between them, inside the
// rectangle too since it is convex: the ocean has a fragment there, nearer
// than P by at least P's depth under the water times the cosine of the ray's
// angle to the line of sight. Three things must hold for that fragment:
// - Q is beyond the near plane. Every pixel's ray lies within the angle of
//   the frustum's corner, of cosine cornerCosine, so a point D metres from
//   the eye on such a ray lies at least D cornerCosine in front of it, and Q
//   is at least the eye's height from it. The eye must be nearestInView
//   high: (near + NEAR_MARGIN) / cornerCosine, from the projection itself.
// - The snapping of vertices on screen neither lifts the piece's fragment
//   out of the water nor moves the ocean's edge over it. A vertex at depth d
//   moves at most snapPerMetre d sideways (SNAP_PIXELS is sixteen times what
//   rasterizers allow, which covers a move along a diagonal too), so a
//   fragment of the piece lies in its box grown by that snap; growing it once
//   more, for the ocean's edges, and asking the grown box to stay under the
//   water and inside the rectangle keeps the whole neighbourhood of the
//   pixel covered by the ocean.
// - The gap survives the depth buffer: the grown box's top lies deeper
//   under the water than the buffer's rounding at the box's farthest depth
//   d, over cornerCosine. That rounding, DEPTH_ROUNDING_UNITS steps of the
//   buffer, grows as d^2 and is at most DEPTH_MARGIN at the far plane (see
//   the depth bits below): at depth d, DEPTH_MARGIN (d / far)^2.
//
// Behind the terrain: the eye is above the surface (over the grid, higher
// than every vertex; beside it, the rays stay above the grid edge's highest
// vertex, wallFloor, so they enter the grid above the surface). A wall is
// the rectangle under a grid line that the rays to the piece cross, from the
// floor up to the lowest vertex over the crossed stretch: grid lines are
// triangle sides, so the surface over the wall is nowhere lower than that
// vertex. A ray that starts above the surface and passes through the wall
// has met the surface at some S on the way, nearer than the wall. What the
// margins pay for:
// - The piece's box is grown by the snap, as for the ocean, and by ROUNDING
//   for the single precision of the vertices' transform: every fragment of
//   the piece lies on a ray into the grown box.
// - The rays must pass CLEARANCE under the wall's top and over its floor,
//   plus the snap times (1 + steepestRise): a snapped vertex moved sideways
//   by the snap moves the surface up or down by at most the snap times the
//   steepest rise along a triangle's side.
// - S's own fragment has a depth between those of its triangle's vertices
//   (window depth is interpolated linearly on screen), each at most
//   longestEdge from S: the wall must lie longestEdge, the snap and
//   DEPTH_MARGIN nearer than the piece's nearest corner.
// - S is drawn: the eye is at least nearestInView from the terrain's box, so
//   S lies beyond the near plane; and neighbouring triangles share their
//   vertices exactly, so the surface has no crack for the ray to slip
//   through.
//
// The proofs combine: the surface point that a ray meets first lies in view,
// so its piece is not outside it; it is never in a piece hidden by the
// terrain, since that would need a surface point nearer still; if it is in
// a drowned piece hidden by the ocean, the ocean's fragment is nearer still.
// So the nearest thing drawn on every ray stays drawn, nearer than what was
// left out by more than the depth buffer's rounding.
//
// Depth bits: one step of a depth buffer of b bits at depth d is
// d^2 (far - near) / (far near) 2^-b metres, largest at the far plane, and a
// fragment's depth may be off by a few steps (the buffer's quantisation, the
// single-precision transform, the interpolation across a triangle). The
// proofs ask DEPTH_MARGIN to span DEPTH_ROUNDING_UNITS steps at the far
// plane: depthBitsNeeded, 23 bits for PROJECTION. A window depth
// computed in single precision is no finer than 24 bits, however deep the
// buffer. Where the buffer has too few bits, or the projection is outside
// what the argument covers, frames draw the whole LIST_TERRAIN instead.

#include "render/terrain_pieces.h"

#include <algorithm>
#include <cmath>

#include "flight/instruments.h"
#include "render/geometry.h"

static_assert(cullableProjection(PROJECTION) && depthBitsNeeded(PROJECTION) <= SINGLE_PRECISION_DEPTH_BITS,
              "the frames' projection needs a finer depth than single precision gives the terrain's culling");

namespace {

constexpr int RUN_CELLS = 8;
constexpr double VIEW_MARGIN = 1.0;  // metres
// How far beyond the near plane the first surface on a ray must lie.
constexpr double NEAR_MARGIN = 0.25;  // metres
// Rasterizers place a vertex on screen to 1/256 of a pixel or better; the
// tests allow 1/16, plus a centimetre for the single precision of the
// vertices' transform.
constexpr double SNAP_PIXELS = 1.0 / 16;
constexpr double ROUNDING = 0.01;  // metres
// How far under a wall's top, and over its floor, the rays must pass.
constexpr double CLEARANCE = 0.05;  // metres
// Walls tried per piece, from the first far enough ahead of it towards the
// eye; nearly every hidden piece is found at the first.
constexpr int WALLS_TRIED = 4;

}  // namespace

bool drownedCell(const SimState& s, int i, int j)
{
    const int h[4] = {s.heights[i][j], s.heights[i + 1][j], s.heights[i][j + 1], s.heights[i + 1][j + 1]};
    const double x0 = double(s.Xtemin) + i, y0 = double(s.Ytemin) + j;
    return *std::max_element(h, h + 4) < 0 && overOcean(s, x0, y0) && overOcean(s, x0 + 1, y0 + 1);
}

namespace {

constexpr Box EMPTY_BOX = {{HUGE_VAL, HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}};

// Widens the box to hold grid vertex (i, j).
void includeVertex(Box& box, const SimState& s, int i, int j)
{
    const double vertex[3] = {double(s.Xtemin) + i, double(s.Ytemin) + j, double(s.heights[i][j])};
    for (int c = 0; c < 3; ++c) {
        box.low[c] = std::min(box.low[c], vertex[c]);
        box.high[c] = std::max(box.high[c], vertex[c]);
    }
}

void includeCell(Box& box, const SimState& s, int i, int j)
{
    for (int di = 0; di < 2; ++di)
        for (int dj = 0; dj < 2; ++dj)
            includeVertex(box, s, i + di, j + dj);
}

Box grown(const Box& box, double by)
{
    Box result;
    for (int c = 0; c < 3; ++c)
        result.low[c] = box.low[c] - by, result.high[c] = box.high[c] + by;
    return result;
}

double distanceToBox(const double p[3], const Box& box)
{
    double squared = 0;
    for (int c = 0; c < 3; ++c) {
        const double outside = std::max({box.low[c] - p[c], 0.0, p[c] - box.high[c]});
        squared += outside * outside;
    }
    return std::sqrt(squared);
}

// The depth of the box's farthest corner along the line of sight (sign 1),
// or of its nearest (sign -1).
double boxDepth(const OcclusionView& v, const Box& box, int sign)
{
    double depth = 0;
    for (int c = 0; c < 3; ++c) {
        const double fromLow = v.forward[c] * (box.low[c] - v.eye[c]);
        const double fromHigh = v.forward[c] * (box.high[c] - v.eye[c]);
        depth += sign > 0 ? std::max(fromLow, fromHigh) : std::min(fromLow, fromHigh);
    }
    return depth;
}

// How far the fragments of what lies in the box may stray from it.
double snapWithin(const OcclusionView& v, const Box& box)
{
    return v.snapPerMetre * std::max(boxDepth(v, box, 1), 0.0) + ROUNDING;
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
double halfHeightTangent(const Projection& p) { return std::tan(toRadians(p.fieldOfView / 2)); }
double halfWidthTangent(const Projection& p) { return halfHeightTangent(p) * p.aspect; }

// The cosine of the angle between the line of sight and the frustum's
// corner ray, the widest of any pixel's ray.
double cornerCosine(const Projection& p)
{
    const double across = halfWidthTangent(p), up = halfHeightTangent(p);
    return 1 / std::sqrt(1 + across * across + up * up);
}

// Every point on a pixel's ray at least this far from the eye lies beyond
// the near plane by NEAR_MARGIN.
double nearestInView(const Projection& p) { return (p.nearPlane + NEAR_MARGIN) / cornerCosine(p); }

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

// The terrain test, step by step. The rays from the eye to a piece, as the
// test follows them: the piece's box grown by the snap, the axis the walls
// stand across (the one along which the box lies farther from the eye), and
// the depths of the box's two faces across that axis; the rays cross a wall
// at depth t times their end's depth.
struct RaysToPiece {
    Box box;
    double snap;
    int across, along;
    double faceDepth[2];  // of the farthest corner of the face at low, at high
    double nearestDepth;  // of the box's nearest corner
};

RaysToPiece raysToPiece(const OcclusionView& v, const TerrainPiece& piece)
{
    RaysToPiece rays;
    rays.snap = snapWithin(v, piece.box);
    rays.box = grown(piece.box, rays.snap);
    const Box& b = rays.box;
    rays.across =
        std::fabs(b.low[1] + b.high[1] - 2 * v.eye[1]) >= std::fabs(b.low[0] + b.high[0] - 2 * v.eye[0]) ? 1 : 0;
    rays.along = 1 - rays.across;
    for (int face = 0; face < 2; ++face) {
        Box faceBox = b;
        faceBox.low[rays.across] = faceBox.high[rays.across] = face ? b.high[rays.across] : b.low[rays.across];
        rays.faceDepth[face] = boxDepth(v, faceBox, 1);
    }
    rays.nearestDepth = boxDepth(v, b, -1);
    return rays;
}

double faceAt(const RaysToPiece& rays, int face) { return (face ? rays.box.high : rays.box.low)[rays.across]; }

// The grid lines across the walls' axis run from `origin` to `origin + cells`.
double gridOrigin(const SimState& s, int axis) { return axis == 0 ? s.Xtemin : s.Ytemin; }
int gridCells(const SimState& s, int axis) { return axis == 0 ? terrainCellsX(s) : terrainCellsY(s); }

// The first grid line between the eye and the piece whose wall every ray
// crosses at least `deepestWall` nearer than the piece, and the step
// towards the eye; false when the eye is not beyond the box along the axis.
bool firstWallLine(const SimState& s, const OcclusionView& v, const RaysToPiece& rays, double deepestWall,
                   int& line, int& towardsEye)
{
    const int a = rays.across;
    double before;
    if (v.eye[a] < rays.box.low[a])
        before = rays.box.low[a], towardsEye = -1;
    else if (v.eye[a] > rays.box.high[a])
        before = rays.box.high[a], towardsEye = 1;
    else
        return false;
    // A wall at `before` is crossed at depth (before - eye) times each face's slope.
    for (int face = 0; face < 2; ++face) {
        const double slope = rays.faceDepth[face] / (faceAt(rays, face) - v.eye[a]);
        const double deepEnough = v.eye[a] + deepestWall / slope;
        before = towardsEye < 0 ? std::min(before, deepEnough) : std::max(before, deepEnough);
    }
    if ((v.eye[a] - before) * towardsEye <= 0)
        return false;
    const double offset = before - gridOrigin(s, a);
    line = towardsEye < 0 ? int(std::ceil(offset)) - 1 : int(std::floor(offset)) + 1;
    return true;
}

// Where the rays to the piece cross the plane of a grid line, at `at` along
// the walls' axis: the stretch along the line, the heights, and the depth.
struct WallCrossing {
    double uLow, uHigh;
    double zLow, zHigh;
    double depth;
};

WallCrossing wallCrossing(const OcclusionView& v, const RaysToPiece& rays, double at)
{
    WallCrossing w = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    const int a = rays.across, b = rays.along;
    for (int face = 0; face < 2; ++face) {
        const double t = (at - v.eye[a]) / (faceAt(rays, face) - v.eye[a]);
        for (double end : {rays.box.low[b], rays.box.high[b]}) {
            const double u = v.eye[b] + t * (end - v.eye[b]);
            w.uLow = std::min(w.uLow, u), w.uHigh = std::max(w.uHigh, u);
        }
        for (double end : {rays.box.low[2], rays.box.high[2]}) {
            const double z = v.eye[2] + t * (end - v.eye[2]);
            w.zLow = std::min(w.zLow, z), w.zHigh = std::max(w.zHigh, z);
        }
        w.depth = std::max(w.depth, t * rays.faceDepth[face]);
    }
    return w;
}

// Vertex k of grid line `line` across `axis`: the line x = Xtemin + line
// (axis 0) runs along j, the line y = Ytemin + line (axis 1) along i.
int lineHeight(const SimState& s, int axis, int line, int k)
{
    return axis == 0 ? s.heights[line][k] : s.heights[k][line];
}

// The wall's top: the lowest vertex of the line over the stretch uLow ..
// uHigh, which must lie on the grid.
bool wallTop(const SimState& s, int axis, int line, const WallCrossing& w, double& top)
{
    const int along = 1 - axis;
    const double origin = gridOrigin(s, along);
    if (w.uLow < origin || w.uHigh > origin + gridCells(s, along))
        return false;
    const int first = int(std::floor(w.uLow - origin)), last = int(std::ceil(w.uHigh - origin));
    int lowest = lineHeight(s, axis, line, first);
    for (int k = first + 1; k <= last; ++k)
        lowest = std::min(lowest, lineHeight(s, axis, line, k));
    top = lowest;
    return true;
}

}  // namespace

std::vector<TerrainPiece> terrainPieces(const SimState& s)
{
    std::vector<TerrainPiece> pieces;
    for (int i = 0; i < terrainCellsX(s); ++i)
        for (int j = 0; j < terrainCellsY(s); ++j) {
            const bool drowned = drownedCell(s, i, j);
            if (j % RUN_CELLS == 0 || pieces.back().drowned != drowned)
                pieces.push_back({cellNumber(s, i, j), 0, EMPTY_BOX, drowned});
            ++pieces.back().cellCount;
            includeCell(pieces.back().box, s, i, j);
        }
    return pieces;
}

TerrainRelief terrainRelief(const SimState& s)
{
    TerrainRelief relief = {EMPTY_BOX, -HUGE_VAL, 0, 0};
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
            includeVertex(relief.box, s, i, j);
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

bool cullingHolds(const Projection& projection, int depthBits)
{
    return cullableProjection(projection) &&
           depthBitsNeeded(projection) <= std::min(depthBits, SINGLE_PRECISION_DEPTH_BITS);
}

Frustum viewFrustum(const CameraView& view, const Projection& projection)
{
    double forward[3], side[3], up[3];
    lineOfSight(view, forward);
    cross(forward, view.up, side);
    normalise(side, 3);
    cross(side, forward, up);

    const double tanX = halfWidthTangent(projection), tanY = halfHeightTangent(projection);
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
    nearPlane[3] = -(eyeAlong + projection.nearPlane);
    farPlane[3] = eyeAlong + projection.farPlane;
    return f;
}

bool outsideView(const Frustum& frustum, const TerrainPiece& piece)
{
    for (const double* plane : frustum.planes) {
        // The box's corner farthest along the plane's normal.
        double best = plane[3];
        for (int c = 0; c < 3; ++c)
            best += plane[c] * (plane[c] > 0 ? piece.box.high[c] : piece.box.low[c]);
        if (best < -VIEW_MARGIN)
            return true;
    }
    return false;
}

OcclusionView occlusionView(const SimState& s, const TerrainRelief& relief, const CameraView& view,
                            const Projection& projection, int width, int height)
{
    OcclusionView v;
    std::copy(view.eye, view.eye + 3, v.eye);
    lineOfSight(view, v.forward);
    v.cornerCosine = cornerCosine(projection);
    v.farPlane = projection.farPlane;
    const bool sized = width > 0 && height > 0;
    v.snapPerMetre = sized ? SNAP_PIXELS * std::max(2 * halfWidthTangent(projection) / width,
                                                    2 * halfHeightTangent(projection) / height)
                           : 0;
    const double nearest = nearestInView(projection);
    v.overWater = sized && v.eye[2] >= nearest && overOcean(s, v.eye[0], v.eye[1]);
    const Box& terrain = relief.box;
    const bool overGrid = v.eye[0] >= terrain.low[0] && v.eye[0] <= terrain.high[0] &&
                          v.eye[1] >= terrain.low[1] && v.eye[1] <= terrain.high[1];
    v.wallFloor = overGrid ? -HUGE_VAL : relief.borderTop;
    v.overTerrain = sized && distanceToBox(v.eye, terrain) >= nearest && (!overGrid || v.eye[2] > terrain.high[2]);
    return v;
}

bool hiddenByOcean(const SimState& s, const OcclusionView& v, const TerrainPiece& piece)
{
    if (!piece.drowned || !v.overWater)
        return false;
    // Grown once for the piece's vertices, once for the ocean's edges.
    const Box box = grown(piece.box, 2 * snapWithin(v, piece.box));
    const double depthShare = std::max(boxDepth(v, box, 1), 0.0) / v.farPlane;
    return -box.high[2] * v.cornerCosine > DEPTH_MARGIN * depthShare * depthShare &&
           overOcean(s, box.low[0], box.low[1]) && overOcean(s, box.high[0], box.high[1]);
}

bool hiddenByTerrain(const SimState& s, const TerrainRelief& relief, const OcclusionView& v,
                     const TerrainPiece& piece)
{
    if (!v.overTerrain)
        return false;
    const RaysToPiece rays = raysToPiece(v, piece);
    const double clearance = CLEARANCE + rays.snap * (1 + relief.steepestRise);
    const double floor = v.wallFloor + clearance;
    if (v.eye[2] <= floor || rays.nearestDepth <= 0)
        return false;
    const double deepestWall = rays.nearestDepth - relief.longestEdge - rays.snap - DEPTH_MARGIN;
    int line, towardsEye;
    if (!firstWallLine(s, v, rays, deepestWall, line, towardsEye))
        return false;
    const int a = rays.across;
    for (int tried = 0; tried < WALLS_TRIED; ++tried, line += towardsEye) {
        const double at = gridOrigin(s, a) + line;
        if (line < 0 || line > gridCells(s, a) || (v.eye[a] - at) * towardsEye <= 0)
            return false;
        const WallCrossing w = wallCrossing(v, rays, at);
        double top;
        if (w.depth >= deepestWall || w.zLow <= floor || !wallTop(s, a, line, w, top))
            continue;
        if (w.zHigh <= top - clearance)
            return true;
    }
    return false;
}

std::vector<TerrainBatch> terrainBatches(const SimState& s, const TerrainRelief& relief,
                                         const std::vector<TerrainPiece>& pieces, const CameraView& view,
                                         const Projection& projection, int width, int height)
{
    const Frustum frustum = viewFrustum(view, projection);
    const OcclusionView occlusion = occlusionView(s, relief, view, projection, width, height);
    std::vector<TerrainBatch> batches;
    for (const TerrainPiece& piece : pieces) {
        if (outsideView(frustum, piece) || hiddenByOcean(s, occlusion, piece) ||
            hiddenByTerrain(s, relief, occlusion, piece))
            continue;
        for (int cell = piece.firstCell; cell < piece.firstCell + piece.cellCount; ++cell) {
            const CellPosition at = cellPosition(s, cell);
            const int band = cellBand(s, at.i, at.j);
            if (batches.empty() || batches.back().band != band ||
                batches.back().firstCell + batches.back().cellCount != cell)
                batches.push_back({cell, 0, band});
            ++batches.back().cellCount;
        }
    }
    return batches;
}
