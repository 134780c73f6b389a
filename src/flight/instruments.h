#pragma once

#include "scenario/state.h"

// Height of the terrain's surface at (x, y), as the two triangles of the cell
// below define it, into `height`; false where (x, y) is not over the grid.
// The grid covers Xtemin .. Xtemin + cells along x (edges included), and the
// same along y.
bool terrainSurfaceAt(const SimState& s, double x, double y, double& height);

// Whether (x, y) lies over the ocean rectangle as it is drawn (edges
// included), also when its corners are given in reverse.
bool overOcean(const SimState& s, double x, double y);

// Height of (x, y, z) above what lies below it: the terrain's surface where
// over its grid, the ocean's plane (z = 0) where over its rectangle, the
// higher of the two over both. False over neither.
bool heightAboveSurface(const SimState& s, const double position[3], double& height);

// Compass heading of a direction in degrees, 0 .. 360: 0 north (+y), 90 east
// (+x). False for a direction straight up or down, which has none.
bool compassHeading(const double direction[3], double& degrees);
