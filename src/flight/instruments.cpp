#include "flight/instruments.h"

#include <algorithm>
#include <cmath>

namespace {

// The cell index and the position inside it (0 .. 1) along one axis, for a
// coordinate within `cells` cells of `origin`.
bool locate(double coordinate, int origin, int cells, int& index, double& fraction)
{
    const double along = coordinate - origin;
    if (cells <= 0 || !(along >= 0 && along <= cells))
        return false;
    index = std::min(int(along), cells - 1);
    fraction = along - index;
    return true;
}

}  // namespace

bool terrainSurfaceAt(const SimState& s, double x, double y, double& height)
{
    int i, j;
    double u, v;
    if (!locate(x, s.Xtemin, terrainCellsX(s), i, u) || !locate(y, s.Ytemin, terrainCellsY(s), j, v))
        return false;
    const double h00 = s.heights[i][j], h10 = s.heights[i + 1][j];
    const double h01 = s.heights[i][j + 1], h11 = s.heights[i + 1][j + 1];
    // The first triangle holds the cell's (i, j) corner, the second the
    // opposite one; they share the diagonal u + v = 1.
    if (u + v <= 1)
        height = h00 + u * (h10 - h00) + v * (h01 - h00);
    else
        height = h11 + (1 - u) * (h01 - h11) + (1 - v) * (h10 - h11);
    return true;
}

bool overOcean(const SimState& s, double x, double y)
{
    // The ocean is drawn between its corners in whichever order they come.
    const auto between = [](double value, int a, int b) { return value >= std::min(a, b) && value <= std::max(a, b); };
    return between(x, s.Xocmin, s.Xocmax) && between(y, s.Yocmin, s.Yocmax);
}

bool heightAboveSurface(const SimState& s, const double position[3], double& height)
{
    double terrain = 0;
    const bool overTerrain = terrainSurfaceAt(s, position[0], position[1], terrain);
    const bool overWater = overOcean(s, position[0], position[1]);
    if (!overTerrain && !overWater)
        return false;
    const double surface = overTerrain && overWater ? std::max(terrain, 0.0) : overTerrain ? terrain : 0.0;
    height = position[2] - surface;
    return true;
}

bool compassHeading(const double direction[3], double& degrees)
{
    const double east = direction[0], north = direction[1];
    if (std::hypot(east, north) < 1e-9)
        return false;
    degrees = std::atan2(east, north) * 180 / M_PI;
    if (degrees < 0)
        degrees += 360;
    return true;
}
