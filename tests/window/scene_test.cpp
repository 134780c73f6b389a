#include <gtest/gtest.h>

#include <GL/glut.h>

#include <cmath>
#include <memory>

#include "main/callbacks_gl.h"
#include "main/program.h"
#include "render/geometry.h"
#include "render/lists_gl.h"
#include "render/view_gl.h"
#include "scenario/scenario.h"
#include "scenario/terrain.h"
#include "window/gl_window.h"

namespace {

constexpr double DEG = M_PI / 180;

// An aircraft whose cockpit looks `tilt` degrees away from straight down,
// towards +y. The viewer is infinite, so for a level surface the half vector
// is tilt / 2 off its normal at every pixel: at 60 the diffuse term shows, at
// 10 the specular one and the shininess.
void lookDown(Nave& nave, double x, double y, double z, double tilt)
{
    nave.posicao[0] = x, nave.posicao[1] = y, nave.posicao[2] = z;
    nave.direcao[0] = 0, nave.direcao[1] = std::sin(tilt * DEG), nave.direcao[2] = -std::cos(tilt * DEG);
    nave.up[0] = 0, nave.up[1] = std::cos(tilt * DEG), nave.up[2] = std::sin(tilt * DEG);
}

const double TILTS[] = {60, 10};

std::string show(const Pixel& p)
{
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

TEST(Pixels, SkyIsTheClearColour)
{
    auto s = std::make_unique<SimState>();
    s->naves = 1;
    s->fleet[0].posicao[2] = 100;
    s->fleet[0].direcao[2] = 1;
    s->fleet[0].up[1] = -1;
    startScene(*s);
    const auto frame = drawFromCurrentView();
    for (const auto& [x, y] : {std::pair{0, 0}, {399, 299}, {200, 150}})
        EXPECT_TRUE(nearlyEqual(Pixel{0, 26, 26}, pixelAt(frame, x, y))) << show(pixelAt(frame, x, y));
}

TEST(Pixels, OceanHasItsLitColour)
{
    for (double tilt : TILTS) {
        auto s = std::make_unique<SimState>();
        s->Xocmin = -1000, s->Xocmax = 1000, s->Yocmin = -1000, s->Yocmax = 1000;
        s->naves = 1;
        lookDown(s->fleet[0], 0, 0, 30, tilt);
        startScene(*s);
        const auto frame = drawFromCurrentView();
        const Pixel expected = litColour(EXPECTED_OCEAN, std::cos(tilt / 2 * DEG));
        for (const auto& [x, y] : {std::pair{200, 150}, {20, 20}})
            EXPECT_TRUE(nearlyEqual(expected, pixelAt(frame, x, y)))
                << "tilt " << tilt << ": " << show(pixelAt(frame, x, y));
    }
}

TEST(Pixels, FlatTerrainShowsItsBandColour)
{
    const int rows[][2] = {
        // band, height
        {0, 10}, {1, 20}, {2, 30}, {3, 40}, {4, 50}, {0, -30}, {4, 300},
    };
    for (const auto& row : rows)
        for (double tilt : TILTS) {
            auto s = std::make_unique<SimState>();
            s->Xtemax = 100, s->Ytemax = 100;
            for (auto& line : s->heights)
                for (int& h : line)
                    h = row[1];
            s->naves = 1;
            lookDown(s->fleet[0], 50, 10, row[1] + 20, tilt);
            startScene(*s);
            const auto frame = drawFromCurrentView();
            const Pixel expected = litColour(EXPECTED_BANDS[row[0]], std::cos(tilt / 2 * DEG));
            EXPECT_TRUE(nearlyEqual(expected, pixelAt(frame, 200, 150)))
                << "height " << row[1] << ", tilt " << tilt << ": " << show(pixelAt(frame, 200, 150));
        }
}

int polygonsDrawnByTheTerrain()
{
    std::vector<float> feedback(1 << 16);
    glFeedbackBuffer(GLsizei(feedback.size()), GL_3D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    glCallList(LIST_TERRAIN);
    const int size = glRenderMode(GL_RENDER);
    int polygons = 0;
    for (int k = 0; k < size;) {
        if (feedback[k] == GL_POLYGON_TOKEN) {
            ++polygons;
            k += 2 + 3 * int(feedback[k + 1]);
        } else {
            ++k;
        }
    }
    return polygons;
}

TEST(TerrainList, CellsAreTwoTrianglesEach)
{
    const int rows[][5] = {
        // triangles, Xtemin, Xtemax, Ytemin, Ytemax
        {2, 0, 2, 0, 2}, {0, 0, 1, 0, 5}, {0, 0, 5, 0, 1}, {0, 5, 0, 0, 5}, {6, -2, 2, 3, 5},
    };
    for (const auto& row : rows) {
        SimState s{};
        s.Xtemin = row[1], s.Xtemax = row[2], s.Ytemin = row[3], s.Ytemax = row[4];
        startScene(s);
        loadView(computeCamera(sim));
        EXPECT_EQ(row[0], polygonsDrawnByTheTerrain()) << row[1] << ".." << row[2] << " x " << row[3] << ".." << row[4];
    }
}

TEST(Pixels, AircraftIsRedFromTheChaseCamera)
{
    auto s = std::make_unique<SimState>();
    s->naves = 1;
    s->fleet[0].posicao[2] = 100;
    s->fleet[0].direcao[1] = 1;
    s->fleet[0].up[2] = 1;
    s->cameraCorrente = 50;
    startScene(*s);
    buildNaveList(sim);
    const auto frame = drawFromCurrentView();
    // Seen 45 degrees from above: the half vector is 22.5 degrees off the normal.
    const Pixel expected = litColour(EXPECTED_NAVE, std::cos(22.5 * DEG));
    int red = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            if (nearlyEqual(expected, pixelAt(frame, x, y))) {
                ++red;
                EXPECT_LT(std::abs(x - 200), 40);
                EXPECT_LT(y, 150);
            }
    EXPECT_GT(red, 50);
    EXPECT_TRUE(nearlyEqual(expected, pixelAt(frame, 200, 145))) << show(pixelAt(frame, 200, 145));
}

void applyExpectedMaterial(const ExpectedMaterial& material)
{
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material.diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material.specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, &material.shininess);
}

void emitExpectedVertices(const Triangle& triangle)
{
    for (const float* vertex : triangle.vertex)
        glVertex3fv(vertex);
}

// The terrain as a direct transcription would compile it: the band's
// material before each triangle, inside the begin/end pair of its cell.
void compileTerrainOneMaterialPerTriangle(const SimState& s)
{
    glNewList(LIST_TERRAIN, GL_COMPILE);
    for (int i = 0; i <= s.Xtemax - s.Xtemin - 2; ++i)
        for (int j = 0; j <= s.Ytemax - s.Ytemin - 2; ++j) {
            const TerrainCell cell = terrainCell(s, i, j);
            applyExpectedMaterial(EXPECTED_BANDS[cell.band]);
            glNormal3fv(cell.triangle[0].normal);
            glBegin(GL_TRIANGLES);
            emitExpectedVertices(cell.triangle[0]);
            applyExpectedMaterial(EXPECTED_BANDS[cell.band]);
            glNormal3fv(cell.triangle[1].normal);
            emitExpectedVertices(cell.triangle[1]);
            glEnd();
        }
    glEndList();
}

// A view of the island example: the eye, where it looks, and the window's
// size (the picture stretches; the culling must not care).
struct ExampleView {
    const char* what;
    double eye[3], direction[3], up[3];
    int width, height;
};

const ExampleView exampleViews[] = {
    {"high over the water, at the island", {50, -150, 60}, {0, 0.96, -0.28}, {0, 0.28, 0.96}, 400, 300},
    {"just above the drowned cells' limit", {-30, 50, 15.2}, {1, 0, -0.2}, {0.2, 0, 1}, 400, 300},
    {"just below it", {-30, 50, 14.8}, {1, 0, -0.2}, {0.2, 0, 1}, 400, 300},
    {"skimming the water", {-8, 20, 0.5}, {0.8, 0.6, 0}, {0, 0, 1}, 400, 300},
    {"under the water", {-6, 30, -3}, {1, 0, 0.05}, {-0.05, 0, 1}, 400, 300},
    {"at the ocean's edge, outside it", {520, 50, 30}, {-1, 0, -0.05}, {-0.05, 0, 1}, 400, 300},
    {"straight down on the island", {50, 50, 200}, {0, 0, -1}, {0, 1, 0}, 400, 300},
    {"straight down on a drowned corner", {3, 3, 40}, {0, 0, -1}, {0, 1, 0}, 400, 300},
    {"along the terrain's edge", {-0.5, -40, 20}, {0, 1, -0.1}, {0, 0.1, 1}, 400, 300},
    {"from inside the terrain's box", {60, 45, 30}, {-0.6, 0.8, -0.2}, {0, 0.24, 0.97}, 400, 300},
    {"stretched", {50, -150, 60}, {0.3, 0.9, -0.3}, {0, 0.3, 0.95}, 250, 300},
    {"over the water, level with the summit", {50, -150, 55}, {0, 1, 0}, {0, 0, 1}, 400, 300},
    {"from beyond the island's far side", {50, 250, 70}, {0, -0.97, -0.24}, {0, -0.24, 0.97}, 400, 300},
    {"from the west, across the rows", {-150, 50, 60}, {0.96, 0, -0.28}, {0.28, 0, 0.96}, 400, 300},
    {"from the south-west, along the diagonal", {-100, -100, 70}, {0.69, 0.69, -0.2}, {0.14, 0.14, 0.98}, 400, 300},
    {"just over 13 m from the terrain's box", {50, -13.5, 60}, {0, 0.8, -0.6}, {0, 0.6, 0.8}, 400, 300},
    {"a small window", {50, -150, 60}, {0, 0.96, -0.28}, {0, 0.28, 0.96}, 80, 60},
};

// Every view of the table, then the cockpit and chase views of every aircraft.
std::vector<std::vector<Pixel>> everyViewOfTheExample()
{
    std::vector<std::vector<Pixel>> frames;
    const SimState start = sim;
    sim.naveCorrente = 0;
    for (const ExampleView& view : exampleViews) {
        Nave& nave = sim.fleet[0];
        for (int c = 0; c < 3; ++c)
            nave.posicao[c] = view.eye[c], nave.direcao[c] = view.direction[c], nave.up[c] = view.up[c];
        nave.vel = 0, nave.roll = nave.pitch = nave.yaw = 0;
        reshape(view.width, view.height);
        frames.push_back(drawFromCurrentView());
    }
    reshape(WINDOW_WIDTH, WINDOW_HEIGHT);
    sim = start;
    for (int k = 0; k < sim.naves; ++k)
        for (int distance : {0, 50, 100}) {
            sim.naveCorrente = k;
            sim.cameraCorrente = distance;
            frames.push_back(drawFromCurrentView());
        }
    return frames;
}

const char* describeView(size_t v)
{
    const size_t table = sizeof exampleViews / sizeof exampleViews[0];
    return v < table ? exampleViews[v].what : "an aircraft's view";
}

// The terrain as the program draws it, in pieces and leaving out those it
// proves hidden, against the straightforward list of every cell's triangles.
TEST(TerrainList, DrawsTheSameImageAsOneMaterialPerTriangle)
{
    auto s = std::make_unique<SimState>();
    FILE* scenario = std::fopen(EXAMPLE_DIR "/input.txt", "r");
    ASSERT_NE(nullptr, scenario);
    readScenarioFrom(scenario, "input.txt", *s);
    std::fclose(scenario);
    FILE* heights = std::fopen(EXAMPLE_DIR "/terreno.txt", "r");
    ASSERT_NE(nullptr, heights);
    readTerrainFrom(heights, "terreno.txt", *s);
    std::fclose(heights);
    ASSERT_EQ(99, terrainCellsX(*s));
    startScene(*s);
    buildNaveList(sim);
    const SimState start = sim;

    const auto culled = everyViewOfTheExample();
    sim = start;
    compileTerrainOneMaterialPerTriangle(sim);
    setTerrainCulling(false);
    const auto direct = everyViewOfTheExample();
    setTerrainCulling(true);
    ASSERT_EQ(direct.size(), culled.size());
    for (size_t v = 0; v < direct.size(); ++v) {
        int differing = 0, terrain = 0;
        for (size_t p = 0; p < direct[v].size(); ++p) {
            differing += direct[v][p] != culled[v][p];
            terrain += direct[v][p] != Pixel{0, 26, 26};
        }
        EXPECT_EQ(0, differing) << "view " << v << ": " << describeView(v);
        EXPECT_GT(terrain, 1000) << "view " << v << " shows too little: " << describeView(v);
    }
}

}  // namespace
