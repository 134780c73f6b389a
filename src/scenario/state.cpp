/*
 * Turns degrees into the rounded sines and cosines the program uses, and derives terrain sizes in
 * a chain: declared extent, kept samples, cells. Nothing is cached, so each call follows the
 * current bounds.
 */
#include "scenario/state.h"

#include "scenario/extended.h"

#include <algorithm>
#include <cmath>

double toRadians(double degrees)
{
    // 1 / 180 on the 64-bit grid, as the constant 1.0L / 180.0L is on x86.
    constexpr Extended oneOver180 = extendedConstant(0xb.60b60b60b60b60bp-11L);
    return static_cast<double>(Extended(degrees) * PI * oneOver180);
}

float sinOfDegrees(double degrees) { return static_cast<float>(std::sin(toRadians(degrees))); }
float cosOfDegrees(double degrees) { return static_cast<float>(std::cos(toRadians(degrees))); }

long long declaredSamplesX(const SimState& s)
{
    return static_cast<long long>(s.Xtemax) - s.Xtemin;
}

long long declaredSamplesY(const SimState& s)
{
    return static_cast<long long>(s.Ytemax) - s.Ytemin;
}

static int kept(long long declared)
{
    // Clamped while still 64-bit, so the narrowing loses nothing: bounds -50 and 150 declare 200
    // and keep 100, bounds 10 and 4 keep 0.
    return static_cast<int>(std::clamp<long long>(declared, 0, GRID_SIZE));
}

int keptSamplesX(const SimState& s) { return kept(declaredSamplesX(s)); }
int keptSamplesY(const SimState& s) { return kept(declaredSamplesY(s)); }

int terrainCellsX(const SimState& s) { return std::max(keptSamplesX(s) - 1, 0); }
int terrainCellsY(const SimState& s) { return std::max(keptSamplesY(s) - 1, 0); }
