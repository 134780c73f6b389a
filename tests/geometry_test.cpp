/*
 * Checks the arithmetic behind the drawn terrain and aircraft on small states whose results can be
 * worked out by hand. The terrain tests build their grid with terrain(), adjust the heights or
 * extents the case needs, and then ask for counts, numbers or cells, with i running along x and j
 * along y. Floats are compared exactly, so the inputs have exact results or a known rounding.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "render/geometry.h"

namespace {

// The rows straddle limits: 14 is still band 0 and 15 is band 1, 44 is band 3 and 45 is band 4.
// The two end bands run on to INT_MIN and INT_MAX.
TEST(Geometry, HeightBands)
{
    const int rows[][2] = {
        // band, height
        {0, 0},  {0, 4},  {0, -4}, {0, 14}, {1, 15}, {1, 24}, {2, 25}, {3, 44},
        {4, 45}, {4, 54}, {0, -5}, {0, -1000}, {4, 55}, {4, 100000}, {0, INT_MIN}, {4, INT_MAX},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row[0], heightBand(row[1])) << "height " << row[1];
}

// The sample count is max minus min, so terrain(4, 6) spans x from -3 to 1 and y from 7 to 13. A
// negative count gives reversed extents.
std::unique_ptr<SimState> terrain(int xSamples, int ySamples)
{
    auto s = std::make_unique<SimState>();
    s->Xtemin = -3, s->Xtemax = -3 + xSamples;
    s->Ytemin = 7, s->Ytemax = 7 + ySamples;
    return s;
}

// n samples make n - 1 cells, held between 0 and 99: 150 samples still give 99, and -4 give 0.
// Each axis is counted apart, so x can have no cell while y has 4.
TEST(Geometry, CellCounts)
{
    const int rows[][4] = {
        // cells x, cells y, samples x, samples y
        {1, 1, 2, 2}, {0, 4, 1, 5}, {4, 0, 5, 1}, {0, 2, -4, 3}, {99, 99, 100, 100}, {99, 99, 150, 400},
    };
    for (const auto& row : rows) {
        auto s = terrain(row[2], row[3]);
        EXPECT_EQ(row[0], terrainCellsX(*s)) << row[2] << " x " << row[3];
        EXPECT_EQ(row[1], terrainCellsY(*s)) << row[2] << " x " << row[3];
    }
}

TEST(Geometry, CellsAreNumberedRowByRow)
{
    const auto s = terrain(4, 6);  // 3 rows of 5 cells
    const int rows[][3] = {
        // number, i, j
        {0, 0, 0}, {4, 0, 4}, {5, 1, 0}, {7, 1, 2}, {14, 2, 4},
    };
    // With 5 cells in a row the number is i * 5 + j, so (1, 2) is 7, and cellPosition must take 7
    // back to (1, 2).
    for (const auto& row : rows) {
        EXPECT_EQ(row[0], cellNumber(*s, row[1], row[2])) << row[1] << ", " << row[2];
        const CellPosition at = cellPosition(*s, row[0]);
        EXPECT_EQ(row[1], at.i) << row[0];
        EXPECT_EQ(row[2], at.j) << row[0];
    }
}

TEST(Geometry, CellTrianglesShareTheDiagonal)
{
    auto s = terrain(2, 2);
    s->heights[0][0] = 0, s->heights[1][0] = 10, s->heights[0][1] = 0, s->heights[1][1] = 10;
    const TerrainCell cell = terrainCell(*s, 0, 0);
    // Each row holds the normal, then the three vertices. The ground rises 10 over one step of x,
    // which gives (-10, 0, 1): the normal is not scaled to length 1. Both triangles contain (-3,
    // 8) and (-2, 7), the ends of the diagonal.
    const float expected[2][4][3] = {
        {{-10, 0, 1}, {-3, 7, 0}, {-3, 8, 0}, {-2, 7, 10}},
        {{-10, 0, 1}, {-3, 8, 0}, {-2, 8, 10}, {-2, 7, 10}},
    };
    for (int t = 0; t < 2; ++t)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(expected[t][0][c], cell.triangle[t].normal[c]);
            for (int v = 0; v < 3; ++v)
                EXPECT_EQ(expected[t][v + 1][c], cell.triangle[t].vertex[v][c]) << t << v << c;
        }
    EXPECT_EQ(0, cell.band);
}

TEST(Geometry, CellTakesTheBandOfItsFirstCorner)
{
    auto s = terrain(2, 2);
    s->heights[0][0] = 15;
    EXPECT_EQ(1, terrainCell(*s, 0, 0).band);
    // The opposite corner, at 50, would be band 4 by itself, yet the cell stays in band 0.
    s->heights[0][0] = 0, s->heights[1][1] = 50;
    EXPECT_EQ(0, terrainCell(*s, 0, 0).band);
}

TEST(Geometry, FlatTerrainNormalsPointUp)
{
    auto s = terrain(3, 3);
    for (auto& row : s->heights)
        for (int& h : row)
            h = 10;
    const TerrainCell cell = terrainCell(*s, 1, 1);
    for (const Triangle& t : cell.triangle) {
        EXPECT_EQ(0.0f, t.normal[0]);
        EXPECT_EQ(0.0f, t.normal[1]);
        EXPECT_EQ(1.0f, t.normal[2]);
    }
}

TEST(Geometry, ExtremeHeightsAndCoordinatesDoNotOverflow)
{
    auto s = terrain(2, 2);
    s->Xtemin = INT_MAX - 1, s->Xtemax = INT_MAX;
    s->heights[0][0] = INT_MAX, s->heights[1][0] = INT_MIN;
    s->heights[0][1] = INT_MIN, s->heights[1][1] = INT_MAX;
    const TerrainCell cell = terrainCell(*s, 0, 0);
    // INT_MAX - INT_MIN is 4294967295, too large for an int, so the heights must be widened before
    // they are subtracted.
    EXPECT_EQ(4294967295.0f, cell.triangle[0].normal[0]);
    EXPECT_EQ(4294967295.0f, cell.triangle[0].normal[1]);
    // The x here is Xtemin + 1 = 2147483647, which a float can only hold as 2147483648.
    EXPECT_EQ(float(2147483648.0), cell.triangle[0].vertex[2][0]);
    EXPECT_EQ(-4294967295.0f, cell.triangle[1].normal[0]);
}

TEST(Geometry, NaveTriangleInLevelFlightNorth)
{
    Nave nave{};
    nave.posicao[2] = 100;
    nave.direcao[1] = 1;
    nave.up[2] = 1;
    const Triangle t = naveTriangle(nave);
    // The normal is the up vector and the first vertex is the position itself; the other two lie 5
    // behind it and 5 to either side.
    const float expected[4][3] = {{0, 0, 1}, {0, 0, 100}, {5, -5, 100}, {-5, -5, 100}};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(expected[0][c], t.normal[c]);
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(expected[v + 1][c], t.vertex[v][c]);
    }
}

}  // namespace
