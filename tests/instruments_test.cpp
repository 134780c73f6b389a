#include <gtest/gtest.h>

#include "flight/instruments.h"
#include "support/sloped_cell.h"

namespace {

TEST(Instruments, TerrainSurfaceFollowsTheCellsTriangles)
{
    struct Row {
        bool expectedOver;
        double expectedHeight;
        double x, y;
    };
    // The cell's corners are 0 at (10, 20), 10 at (11, 20), 4 at (10, 21) and 20 at (11, 21). In
    // the first triangle the height is 10 dx + 4 dy, so (10.25, 20.2) gives 2.5 + 0.8 = 3.3. In
    // the second it is 20 - 16 (1 - dx) - 10 (1 - dy), so (10.8, 20.9) gives 20 - 3.2 - 1 = 15.8.
    const Row rows[] = {
        {true, 0, 10, 20},          // the (i, j) corner
        {true, 3.3, 10.25, 20.2},   // first triangle
        {true, 15.8, 10.8, 20.9},   // second triangle
        {true, 5.8, 10.3, 20.7},    // on the diagonal, both planes agree
        {true, 20, 11, 21},         // the grid's far corner
        {true, 10, 11, 20},         // its far x edge
        {false, 0, 9.999, 20.5},    // outside, before the grid
        {false, 0, 11.001, 20.5},   // outside, past it
        {false, 0, 10.5, 21.5},
    };
    auto s = slopedCell();
    for (const Row& row : rows) {
        double height = -1;
        EXPECT_EQ(row.expectedOver, terrainSurfaceAt(*s, row.x, row.y, height)) << row.x << ", " << row.y;
        if (row.expectedOver) {
            EXPECT_NEAR(row.expectedHeight, height, 1e-9) << row.x << ", " << row.y;
        }
    }
}

TEST(Instruments, NoCellsNoSurface)
{
    SimState s{};
    s.Xtemax = 1, s.Ytemax = 5;  // one sample along x: no cell
    double height;
    EXPECT_FALSE(terrainSurfaceAt(s, 0, 1, height));
}

TEST(Instruments, HeightAboveTheTerrainTheOceanOrTheHigherOfThem)
{
    struct Row {
        bool expectedOver;
        double expectedHeight;
        double position[3];
        int farCorner;  // heights[1][0], at (11, 20): 10 in the sloped cell
    };
    // The ocean from x = 11, the cell's far edge, to 12.
    const Row rows[] = {
        {true, 46.7, {10.25, 20.2, 50}, 10},  // the terrain only: 3.3 below
        {true, 31, {11, 20.9, 50}, 10},       // both, the terrain (19) above the water
        {true, 50, {11.5, 20.5, 50}, 10},     // the ocean only
        {true, -2, {11.5, 20.5, -2}, 10},     // under the water
        {true, 50, {11, 20, 50}, -30},        // both, the terrain (-30) under the water
        {true, 23, {10.5, 20, 8}, -30},       // the terrain only (-15), below the sea's level
        {false, 0, {9, 25, 50}, 10},          // neither
    };
    for (const Row& row : rows) {
        auto s = slopedCell();
        s->heights[1][0] = row.farCorner;
        s->Xocmin = 11, s->Xocmax = 12, s->Yocmin = 19, s->Yocmax = 22;
        double height = -1;
        const double* p = row.position;
        EXPECT_EQ(row.expectedOver, heightAboveSurface(*s, p, height)) << p[0] << ", " << p[1] << ", " << p[2];
        if (row.expectedOver) {
            EXPECT_NEAR(row.expectedHeight, height, 1e-9) << p[0] << ", " << p[1] << ", " << p[2];
        }
    }
}

TEST(Instruments, CompassHeadings)
{
    struct Row {
        bool expectedDefined;
        double expectedDegrees;
        double direction[3];
    };
    // Degrees run clockwise from +y, the north, and west is 270, not -90. The z part is ignored,
    // so (1, 1, -1) still heads 45; a vertical direction has no heading.
    const Row rows[] = {
        {true, 0, {0, 1, 0}},     {true, 90, {1, 0, 0}},   {true, 180, {0, -1, 0}},
        {true, 270, {-1, 0, 0}},  {true, 45, {1, 1, -1}},  {false, 0, {0, 0, 1}},
        {false, 0, {0, 0, -1}},
    };
    for (const Row& row : rows) {
        double degrees = -1;
        EXPECT_EQ(row.expectedDefined, compassHeading(row.direction, degrees)) << row.expectedDegrees;
        if (row.expectedDefined) {
            EXPECT_NEAR(row.expectedDegrees, degrees, 1e-9);
        }
    }
}


// The corners are put in order before comparing, and the edges belong to the ocean: with x from
// 500 to -400, a point at 500 is over it and one at 501 is not.
TEST(Instruments, OceanIsTheRectangleDrawnWhicheverWayItsCornersCome)
{
    struct Row {
        bool expectedOver;
        int xMin, xMax, yMin, yMax;
        double x, y;
    };
    const Row rows[] = {
        {true, -400, 500, -400, 500, 0, 0},
        {true, 500, -400, -400, 500, 0, 0},   // x corners reversed
        {true, -400, 500, 500, -400, 500, -400},  // y reversed, on a corner
        {true, 500, -400, 500, -400, -400, 500},  // both reversed
        {false, 500, -400, 500, -400, 501, 0},
        {false, 500, -400, -400, 500, 0, -401},
        {true, 7, 7, 0, 10, 7, 5},  // no width: only its edge
        {false, 7, 7, 0, 10, 7.5, 5},
    };
    for (const Row& row : rows) {
        SimState s{};
        s.Xocmin = row.xMin, s.Xocmax = row.xMax, s.Yocmin = row.yMin, s.Yocmax = row.yMax;
        EXPECT_EQ(row.expectedOver, overOcean(s, row.x, row.y)) << row.xMin << " " << row.xMax << " " << row.x;
    }
}

}  // namespace
