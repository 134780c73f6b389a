#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "flight/instruments.h"
#include "render/overlay.h"

namespace {

// One cell, from (10, 20) to (11, 21): h00 = 0, h10 = 10, h01 = 4, h11 = 20.
// With u = x - 10 and v = y - 20, the first triangle (u + v <= 1) is the plane
// 10u + 4v and the second, through (1, 1, 20), (0, 1, 4) and (1, 0, 10), the
// plane -6 + 16u + 10v.
std::unique_ptr<SimState> slopedCell()
{
    auto s = std::make_unique<SimState>();
    s->Xtemin = 10, s->Xtemax = 12, s->Ytemin = 20, s->Ytemax = 22;
    s->heights[0][0] = 0, s->heights[1][0] = 10, s->heights[0][1] = 4, s->heights[1][1] = 20;
    return s;
}

TEST(Instruments, TerrainSurfaceFollowsTheCellsTriangles)
{
    struct Row {
        bool expectedOver;
        double expectedHeight;
        double x, y;
    };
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

TEST(Instruments, CompassHeadings)
{
    struct Row {
        bool expectedDefined;
        double expectedDegrees;
        double direction[3];
    };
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

std::string joined(const OverlayText& text)
{
    std::string all;
    for (const OverlayLine& line : text.lines)
        all += (line.alert ? "! " : "") + line.text + "\n";
    return all;
}

TEST(Overlay, LinesOfTheCurrentAircraft)
{
    auto s = slopedCell();
    s->Xocmin = -100, s->Xocmax = 100, s->Yocmin = -100, s->Yocmax = 100;
    s->naves = 2;
    s->naveCorrente = 1;
    s->cameraCorrente = 50;
    Nave& n = s->fleet[1];
    n.posicao[0] = 10.25, n.posicao[1] = 20.2, n.posicao[2] = 13.3;
    n.direcao[0] = 1;
    n.vel = 5, n.pitch = -2.5, n.yaw = 1.25, n.roll = 4;
    EXPECT_EQ("nave 2 de 2   camera: 50 m\n"
              "velocidade 5.00 m/passo\n"
              "altitude 13.3 m\n"
              "sobre o terreno 10.0 m\n"
              "sobre o oceano 13.3 m\n"
              "rumo 090 graus\n"
              "arfagem -2.50  guinada 1.25  rolagem 4.00\n",
              joined(overlayText(*s)));
    EXPECT_FALSE(overlayText(*s).centreMark);

    n.posicao[0] = 500, n.posicao[2] = -2;
    n.direcao[0] = 0, n.direcao[2] = -1;
    s->cameraCorrente = 0;
    s->running = 0;
    EXPECT_EQ("nave 2 de 2   camera: cabine\n"
              "velocidade 5.00 m/passo\n"
              "altitude -2.0 m\n"
              "sobre o terreno: fora do terreno\n"
              "sobre o oceano: fora do oceano\n"
              "rumo: vertical\n"
              "arfagem -2.50  guinada 1.25  rolagem 4.00\n"
              "! PAUSADO\n",
              joined(overlayText(*s)));
    EXPECT_TRUE(overlayText(*s).centreMark);
}

TEST(Overlay, WarnsBelowTheTerrainOrTheOcean)
{
    struct Row {
        const char* expectedAlerts;
        double x, y, z;
    };
    const Row rows[] = {
        {"", 10.25, 20.2, 3.3},
        {"! ALERTA: abaixo do terreno\n", 10.25, 20.2, 3.2},
        {"! ALERTA: abaixo do terreno\n! ALERTA: abaixo do oceano\n", 10.25, 20.2, -1},
        {"! ALERTA: abaixo do oceano\n", 50, 50, -0.5},
        {"", 500, 500, -0.5},
    };
    for (const Row& row : rows) {
        auto s = slopedCell();
        s->Xocmin = -100, s->Xocmax = 100, s->Yocmin = -100, s->Yocmax = 100;
        s->naves = 1;
        s->fleet[0].posicao[0] = row.x, s->fleet[0].posicao[1] = row.y, s->fleet[0].posicao[2] = row.z;
        std::string alerts;
        for (const OverlayLine& line : overlayText(*s).lines)
            if (line.alert)
                alerts += "! " + line.text + "\n";
        EXPECT_EQ(row.expectedAlerts, alerts) << row.x << ", " << row.y << ", " << row.z;
    }
}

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

TEST(Overlay, ReversedOceanIsStillTheOceanBelow)
{
    auto s = std::make_unique<SimState>();
    s->Xocmin = 500, s->Xocmax = -400, s->Yocmin = 500, s->Yocmax = -400;
    s->naves = 1;
    s->fleet[0].posicao[2] = 75;
    bool saysOver = false;
    for (const OverlayLine& line : overlayText(*s).lines)
        saysOver = saysOver || line.text == "sobre o oceano 75.0 m";
    EXPECT_TRUE(saysOver) << joined(overlayText(*s));
}

TEST(Overlay, NoAircraftSaysSo)
{
    SimState s{};
    s.running = 0;
    EXPECT_EQ("nenhuma nave: vista de cima\n! PAUSADO\n", joined(overlayText(s)));
    EXPECT_FALSE(overlayText(s).centreMark);
}

TEST(Overlay, KeysLineFitsTheWindow)
{
    SimState s{};
    EXPECT_GE(400 / 8, int(overlayText(s).keys.size()));
}

}  // namespace
