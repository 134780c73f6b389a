#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "render/terrain_pieces.h"

namespace {

// Six rows of cells by three: drowned (every corner below 0) in the first
// row and in the middle of the last two, inside an ocean of -10 .. 10.
std::unique_ptr<SimState> shore()
{
    auto s = std::make_unique<SimState>();
    s->Xocmin = -10, s->Xocmax = 10, s->Yocmin = -10, s->Yocmax = 10;
    s->Xtemin = 0, s->Xtemax = 7, s->Ytemin = 0, s->Ytemax = 4;
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 4; ++j)
            s->heights[i][j] = (i <= 1 || (i >= 5 && j >= 1 && j <= 2)) ? -3 : 5;
    s->heights[5][1] = s->heights[5][2] = -3;
    s->heights[6][1] = s->heights[6][2] = -3;
    return s;
}

TEST(TerrainPieces, RunsOfOneRowCutWhereCellsDrown)
{
    struct Row {
        int firstCell, cellCount;
        bool drowned;
    };
    // Cells i * 3 + j, a piece per row; only cell (5, 1) has all four
    // corners under the water.
    const Row expected[] = {{0, 3, true},  {3, 3, false},  {6, 3, false}, {9, 3, false},
                            {12, 3, false}, {15, 1, false}, {16, 1, true}, {17, 1, false}};
    const std::vector<TerrainPiece> pieces = terrainPieces(*shore());
    ASSERT_EQ(sizeof expected / sizeof expected[0], pieces.size());
    for (size_t k = 0; k < pieces.size(); ++k) {
        EXPECT_EQ(expected[k].firstCell, pieces[k].firstCell) << k;
        EXPECT_EQ(expected[k].cellCount, pieces[k].cellCount) << k;
        EXPECT_EQ(expected[k].drowned, pieces[k].drowned) << k;
    }
    EXPECT_EQ(1, pieces[1].box.low[0]);  // row 1 of cells: x from 1 to 2, y from 0 to 3
    EXPECT_EQ(2, pieces[1].box.high[0]);
    EXPECT_EQ(0, pieces[1].box.low[1]);
    EXPECT_EQ(3, pieces[1].box.high[1]);
    EXPECT_EQ(-3, pieces[1].box.low[2]);
    EXPECT_EQ(5, pieces[1].box.high[2]);
}

TEST(TerrainPieces, RowsLongerThanEightCellsAreCut)
{
    auto s = std::make_unique<SimState>();
    s->Xtemin = 0, s->Xtemax = 2, s->Ytemin = 0, s->Ytemax = 21;  // 1 row of 20 cells
    const int expected[][2] = {{0, 8}, {8, 8}, {16, 4}};
    const std::vector<TerrainPiece> pieces = terrainPieces(*s);
    ASSERT_EQ(3u, pieces.size());
    for (size_t k = 0; k < pieces.size(); ++k) {
        EXPECT_EQ(expected[k][0], pieces[k].firstCell) << k;
        EXPECT_EQ(expected[k][1], pieces[k].cellCount) << k;
    }
}

TEST(TerrainPieces, DrownedOutsideTheOceanIsNotHidden)
{
    auto s = shore();
    s->Xtemin = -11;  // the first row of cells lies across the ocean's edge
    EXPECT_FALSE(terrainPieces(*s)[0].drowned);
}

TerrainPiece box(double x0, double y0, double z0, double x1, double y1, double z1, bool drowned = false)
{
    return {0, 1, {{x0, y0, z0}, {x1, y1, z1}}, drowned};
}

// Narrower and wider than the frames' 50 degrees, at the same aspect and planes.
constexpr Projection NARROW = {30, 1.3333333333333333, 10, 2000};
constexpr Projection WIDE = {90, 1.3333333333333333, 10, 2000};

TEST(TerrainPieces, OutsideTheViewOnlyWhenWhollyBeyondOnePlane)
{
    // From (0, 0, 100) looking north, level.
    const CameraView view = {{0, 0, 100}, {0, 1, 100}, {0, 0, 1}};
    const Frustum frustum = viewFrustum(view, PROJECTION);
    struct Row {
        bool expectedOutside;
        TerrainPiece piece;
        const char* what;
    };
    const Row rows[] = {
        {false, box(-5, 50, 95, 5, 60, 105), "ahead"},
        {true, box(-5, -60, 95, 5, -50, 105), "behind"},
        {true, box(-5, 2, 95, 5, 8, 105), "nearer than the near plane"},
        {false, box(-5, 9.5, 95, 5, 20, 105), "reaching within the margin of the near plane"},
        {true, box(-5, 2100, 95, 5, 2200, 105), "beyond the far plane"},
        {true, box(-300, 100, 95, -200, 110, 105), "far to the left"},
        {false, box(-300, 100, 95, 0, 110, 105), "reaching into the view from the left"},
        {true, box(-5, 100, 200, 5, 110, 210), "above"},
        {false, box(-1000, -1000, 0, 1000, 1000, 1), "around the eye's whole field"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expectedOutside, outsideView(frustum, row.piece)) << row.what;
}

// The frustum's corner ray is 37.85 degrees off the line of sight at 50
// degrees and 4/3 (tangents 0.4663 and 0.6217), 24.06 at 30 degrees, 59.04
// at 90: water under an eye lower than 10 / cos, 12.66 m, 10.95 m and
// 19.44 m, may lie nearer than the near plane on some pixel's ray, and
// there the ocean hides nothing.
TEST(TerrainPieces, OceanHidesDeepEnoughDrownedPiecesFromHighEnoughOverIt)
{
    auto s = shore();
    s->Yocmax = 2500;
    const TerrainPiece deep = box(-5, -5, -8, 5, 5, -3, true);
    struct Row {
        bool expectedHidden;
        Projection projection;
        double eye[3];
        TerrainPiece piece;
        int width, height;
        const char* what;
    };
    const Row rows[] = {
        {true, PROJECTION, {0, 0, 15}, deep, 400, 300, "15 m over the water"},
        {true, PROJECTION, {-10, 10, 300}, deep, 400, 300, "high over the ocean's corner"},
        {false, PROJECTION, {0, 0, 12.6}, deep, 400, 300, "too low for the water to lie beyond the near plane"},
        {true, NARROW, {0, 0, 12}, deep, 400, 300, "12 m over the water, through a narrower view"},
        {false, WIDE, {0, 0, 19.4}, deep, 400, 300, "too low for the wider view"},
        {true, WIDE, {0, 0, 22}, deep, 400, 300, "high enough for the wider view"},
        {false, PROJECTION, {0, 0, -1}, deep, 400, 300, "under the water"},
        {false, PROJECTION, {10.5, 0, 50}, deep, 400, 300, "beside the ocean"},
        {false, PROJECTION, {0, -11, 50}, deep, 400, 300, "behind the ocean"},
        {true, PROJECTION, {0, 0, 15}, box(-5, 1000, -3, 5, 1010, -1, true), 400, 300, "far off, a metre under the water"},
        {false, PROJECTION, {0, 0, 15}, box(-5, -5, -8, 5, 5, -3), 400, 300, "a piece that is not drowned"},
        {false, PROJECTION, {0, 0, 15}, box(5, -5, -8, 10, 5, -3, true), 400, 300,
         "reaching the ocean's edge, where the snapping may uncover it"},
        {false, PROJECTION, {0, 0, 15}, box(-5, 1900, -3, 5, 1910, -0.001, true), 400, 300,
         "far off and less deep under the water than a step of the depth buffer there (1 cm)"},
        {false, PROJECTION, {0, 0, 15}, deep, 0, 300, "in a window of no width"},
    };
    const TerrainRelief relief = terrainRelief(*s);
    for (const Row& row : rows) {
        const CameraView view = {{row.eye[0], row.eye[1], row.eye[2]}, {row.eye[0], row.eye[1] + 1, row.eye[2] - 1}, {0, 1, 1}};
        const OcclusionView occlusion = occlusionView(*s, relief, view, row.projection, row.width, row.height);
        EXPECT_EQ(row.expectedHidden, hiddenByOcean(*s, occlusion, row.piece)) << row.what;
    }
}

// One step of a depth buffer of b bits at the far plane is
// far (far - near) / near / 2^b metres; 1 m must span 16 of them.
TEST(TerrainPieces, DepthBitsTheCullingNeeds)
{
    struct Row {
        int expectedBits;
        Projection projection;
    };
    const Row rows[] = {
        {23, PROJECTION},                                // 16 * 2000 * 1990 / 10 = 6.4e6 <= 2^23
        {23, WIDE},                                      // the field of view does not matter
        {26, {50, 1.3333333333333333, 1, 2000}},         // 6.4e7 <= 2^26
        {21, {50, 1.3333333333333333, 10, 1000}},        // 1.6e6 <= 2^21
        {18, {50, 1.3333333333333333, 100, 1000}},       // 1.44e5 <= 2^18
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expectedBits, depthBitsNeeded(row.projection))
            << row.projection.fieldOfView << " " << row.projection.nearPlane << " " << row.projection.farPlane;
}

TEST(TerrainPieces, CullingHoldsOnlyWhereTheDepthBufferResolvesItsMargin)
{
    struct Row {
        bool expectedHolds;
        Projection projection;
        int depthBits;
        const char* what;
    };
    const Row rows[] = {
        {true, PROJECTION, 24, "the frames' projection, 24 bits"},
        {true, PROJECTION, 23, "23 bits"},
        {false, PROJECTION, 22, "22 bits"},
        {false, PROJECTION, 16, "16 bits"},
        {false, PROJECTION, 0, "no depth buffer"},
        {true, PROJECTION, 32, "32 bits"},
        {false, {50, 1.3333333333333333, 1, 2000}, 32, "a near plane finer than single precision resolves"},
        {true, {50, 1.3333333333333333, 100, 1000}, 18, "a shallow projection, 18 bits"},
        {true, {179, 1.3333333333333333, 10, 2000}, 24, "179 degrees"},
        {false, {180, 1.3333333333333333, 10, 2000}, 24, "180 degrees"},
        {false, {0, 1.3333333333333333, 10, 2000}, 24, "no field of view"},
        {false, {50, 0, 10, 2000}, 24, "no aspect"},
        {false, {50, 1.3333333333333333, 0, 2000}, 24, "the near plane at the eye"},
        {false, {50, 1.3333333333333333, 10, 10}, 24, "far at near"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expectedHolds, cullingHolds(row.projection, row.depthBits)) << row.what;
}

TEST(TerrainPieces, BatchesJoinNeighboursOfOneBandAndLeaveOutHiddenPieces)
{
    auto s = shore();
    s->heights[3][1] = 15;  // cell (3, 1), number 10, in band 1
    // Straight down from high over the water: the drowned pieces are hidden.
    const CameraView view = {{3, 1.5, 100}, {3, 1.5, 0}, {0, 1, 0}};
    const TerrainBatch expected[] = {{3, 7, 0}, {10, 1, 1}, {11, 5, 0}, {17, 1, 0}};
    const std::vector<TerrainBatch> batches =
        terrainBatches(*s, terrainRelief(*s), terrainPieces(*s), view, PROJECTION, 400, 300);
    ASSERT_EQ(sizeof expected / sizeof expected[0], batches.size());
    for (size_t k = 0; k < batches.size(); ++k) {
        EXPECT_EQ(expected[k].firstCell, batches[k].firstCell) << k;
        EXPECT_EQ(expected[k].cellCount, batches[k].cellCount) << k;
        EXPECT_EQ(expected[k].band, batches[k].band) << k;
    }
}

// 40 by 40 cells of flat ground at 0 with a ridge along y = 20: 30 m high
// for x from 10 to 30, falling 3 m per metre on every side to the ground,
// which holds the whole edge of the grid.
std::unique_ptr<SimState> ridge()
{
    auto s = std::make_unique<SimState>();
    s->Xtemin = 0, s->Xtemax = 41, s->Ytemin = 0, s->Ytemax = 41;
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j)
            s->heights[i][j] = std::max(0, 30 - 3 * std::abs(j - 20) - 3 * std::max(0, std::abs(i - 20) - 10));
    return s;
}

TEST(TerrainPieces, ReliefOfTheRidge)
{
    const TerrainRelief relief = terrainRelief(*ridge());
    const double expectedLow[3] = {0, 0, 0}, expectedHigh[3] = {40, 40, 30};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(expectedLow[c], relief.box.low[c]) << c;
        EXPECT_EQ(expectedHigh[c], relief.box.high[c]) << c;
    }
    EXPECT_EQ(0, relief.borderTop);
    EXPECT_DOUBLE_EQ(std::sqrt(38.0), relief.longestEdge);  // a diagonal rising 6 m
    EXPECT_EQ(6, relief.steepestRise);
}

TEST(TerrainPieces, HiddenByTheTerrainOnlyWhenARayPassesUnderAWallFarEnoughAhead)
{
    const auto s = ridge();
    const TerrainRelief relief = terrainRelief(*s);
    struct Row {
        bool expectedHidden;
        double eye[3], looking[3];
        TerrainPiece piece;
        int width, height;
        const char* what;
    };
    const TerrainPiece behind = box(19, 30, 0, 20, 38, 0);
    const Row rows[] = {
        {true, {20, -50, 10}, {0, 1, 0}, behind, 400, 300, "on the ground behind the ridge"},
        {false, {20, -50, 10}, {0, 1, 0}, box(19, 5, 0, 20, 13, 0), 400, 300, "in front of the ridge"},
        {false, {20, -50, 10}, {0, 1, 0}, box(19, 30, 0, 20, 38, 40), 400, 300, "rising into sight over the ridge"},
        {false, {20, -50, 10}, {0, 1, 0}, box(19, 21, 0, 20, 23, 27), 400, 300,
         "just behind the top, too near its walls to be sure of the rounding"},
        {false, {20, -50, 400}, {0, 1, 0}, behind, 400, 300, "from high enough to see over the ridge"},
        {false, {20, -50, -5}, {0, 1, 0}, behind, 400, 300, "from below the grid's edge"},
        {false, {20, -5, 10}, {0, 1, 0}, behind, 400, 300, "from within 13 m of the terrain"},
        {true, {20, 90, 10}, {0, -1, 0}, box(19, 2, 0, 20, 10, 0), 400, 300, "from the other side"},
        {true, {-50, 20, 10}, {1, 0, 0}, box(30, 25, 0, 38, 26, 0), 400, 300, "across the rows, from the west"},
        {false, {20, -50, 10}, {0, 1, 0}, behind, 1, 1, "in a window of one pixel, too coarse to be sure"},
        {true, {20, -15, 10}, {0, 1, 0}, behind, 400, 300, "from 15 m of the terrain"},
    };
    for (const Row& row : rows) {
        CameraView view = {{row.eye[0], row.eye[1], row.eye[2]}, {}, {0, 0, 1}};
        for (int c = 0; c < 3; ++c)
            view.center[c] = row.eye[c] + row.looking[c];
        const OcclusionView occlusion = occlusionView(*s, relief, view, PROJECTION, row.width, row.height);
        EXPECT_EQ(row.expectedHidden, hiddenByTerrain(*s, relief, occlusion, row.piece)) << row.what;
    }
}

// Points 13 m from the eye lie beyond the near plane at 50 degrees (13 cos
// 37.85 = 10.26) but not at 90 (13 cos 59.04 = 6.69), 12 m only at 30
// degrees (12 cos 24.06 = 10.96): nearer, the terrain that would hide the
// piece may be cut away.
TEST(TerrainPieces, HiddenByTheTerrainOnlyWhereTheHidingSurfaceIsBeyondTheNearPlane)
{
    const auto s = ridge();
    const TerrainRelief relief = terrainRelief(*s);
    struct Row {
        bool expectedHidden;
        Projection projection;
        double eyeY;
    };
    const Row rows[] = {
        {true, PROJECTION, -13}, {false, PROJECTION, -12.6}, {true, NARROW, -12},
        {false, WIDE, -13},      {false, WIDE, -19.4},       {true, WIDE, -22},
    };
    for (const Row& row : rows) {
        const CameraView view = {{20, row.eyeY, 10}, {20, row.eyeY + 1, 10}, {0, 0, 1}};
        const OcclusionView occlusion = occlusionView(*s, relief, view, row.projection, 400, 300);
        EXPECT_EQ(row.expectedHidden, hiddenByTerrain(*s, relief, occlusion, box(19, 30, 0, 20, 38, 0)))
            << row.projection.fieldOfView << " degrees, " << -row.eyeY << " m from the terrain";
    }
}

}  // namespace
