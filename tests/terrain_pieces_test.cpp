#include <gtest/gtest.h>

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

TEST(TerrainPieces, StripsOfFourRowsCutWhereCellsDrown)
{
    struct Row {
        int firstCell, cellCount;
        bool drowned;
    };
    // Cells i * 3 + j. Strip one holds rows 0 .. 3, strip two rows 4 .. 5;
    // only cell (5, 1) has all four corners under the water.
    const Row expected[] = {{0, 3, true}, {3, 9, false}, {12, 4, false}, {16, 1, true}, {17, 1, false}};
    const std::vector<TerrainPiece> pieces = terrainPieces(*shore());
    ASSERT_EQ(sizeof expected / sizeof expected[0], pieces.size());
    for (size_t k = 0; k < pieces.size(); ++k) {
        EXPECT_EQ(expected[k].firstCell, pieces[k].firstCell) << k;
        EXPECT_EQ(expected[k].cellCount, pieces[k].cellCount) << k;
        EXPECT_EQ(expected[k].drowned, pieces[k].drowned) << k;
    }
    EXPECT_EQ(1, pieces[1].low[0]);  // rows 1 .. 3 of cells: x from 1 to 4
    EXPECT_EQ(4, pieces[1].high[0]);
    EXPECT_EQ(-3, pieces[1].low[2]);
    EXPECT_EQ(5, pieces[1].high[2]);
}

TEST(TerrainPieces, DrownedOutsideTheOceanIsNotHidden)
{
    auto s = shore();
    s->Xtemin = -11;  // the first row of cells lies across the ocean's edge
    EXPECT_FALSE(terrainPieces(*s)[0].drowned);
}

TerrainPiece box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return {0, 1, {x0, y0, z0}, {x1, y1, z1}, false};
}

TEST(TerrainPieces, OutsideTheViewOnlyWhenWhollyBeyondOnePlane)
{
    // From (0, 0, 100) looking north, level.
    const CameraView view = {{0, 0, 100}, {0, 1, 100}, {0, 0, 1}};
    const Frustum frustum = viewFrustum(view);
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

TEST(TerrainPieces, OceanHidesDrownedCellsFromHighEnoughOverIt)
{
    const auto s = shore();
    struct Row {
        bool expectedHidden;
        double eye[3];
    };
    const Row rows[] = {
        {true, {0, 0, 15}}, {true, {-10, 10, 300}}, {false, {0, 0, 14.9}},
        {false, {0, 0, -1}}, {false, {10.5, 0, 50}}, {false, {0, -11, 50}},
    };
    for (const Row& row : rows) {
        const CameraView view = {{row.eye[0], row.eye[1], row.eye[2]}, {row.eye[0], row.eye[1] + 1, row.eye[2]}, {0, 0, 1}};
        EXPECT_EQ(row.expectedHidden, oceanHidesDrownedCells(*s, view)) << row.eye[0] << ", " << row.eye[1] << ", " << row.eye[2];
    }
}

}  // namespace
