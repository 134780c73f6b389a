#include <gtest/gtest.h>

#include <GL/glut.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "flight/camera.h"
#include "main/callbacks_gl.h"
#include "main/program.h"
#include "render/geometry.h"
#include "render/lists_gl.h"
#include "flight/projection.h"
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
        const Pixel expected = litColour(OCEAN_MATERIAL, std::cos(tilt / 2 * DEG));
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
            const Pixel expected = litColour(TERRAIN_MATERIALS[row[0]], std::cos(tilt / 2 * DEG));
            EXPECT_TRUE(nearlyEqual(expected, pixelAt(frame, 200, 150)))
                << "height " << row[1] << ", tilt " << tilt << ": " << show(pixelAt(frame, 200, 150));
        }
}

// The polygons that `draw` sends to be drawn, in the feedback mode.
template <typename Draw>
int polygonsDrawn(Draw draw)
{
    std::vector<float> feedback(1 << 20);
    glFeedbackBuffer(GLsizei(feedback.size()), GL_3D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    draw();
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

void callTerrainList() { glCallList(LIST_TERRAIN); }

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
        EXPECT_EQ(row[0], polygonsDrawn(callTerrainList)) << row[1] << ".." << row[2] << " x " << row[3] << ".." << row[4];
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
    const Pixel expected = litColour(NAVE_MATERIAL, std::cos(22.5 * DEG));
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

// The terrain as a direct transcription would compile it: the band's
// material before each triangle, inside the begin/end pair of its cell.
void compileTerrainOneMaterialPerTriangle(const SimState& s)
{
    glNewList(LIST_TERRAIN, GL_COMPILE);
    for (int i = 0; i <= s.Xtemax - s.Xtemin - 2; ++i)
        for (int j = 0; j <= s.Ytemax - s.Ytemin - 2; ++j) {
            const TerrainCell cell = terrainCell(s, i, j);
            applyMaterial(TERRAIN_MATERIALS[cell.band]);
            glNormal3fv(cell.triangle[0].normal);
            glBegin(GL_TRIANGLES);
            emitVertices(cell.triangle[0]);
            applyMaterial(TERRAIN_MATERIALS[cell.band]);
            glNormal3fv(cell.triangle[1].normal);
            emitVertices(cell.triangle[1]);
            glEnd();
        }
    glEndList();
}

// A view of the island example: the eye, where it looks, and the window's
// size (the picture stretches; the culling must not care).
struct ExampleView {
    std::string what;
    double eye[3], direction[3], up[3];
    int width, height;
};

// The island's highest vertex is 54 m. At 50 degrees and 4/3 the frustum's corner ray is 37.85 degrees off
// the line of sight, so points less than 12.66 m from the eye may lie
// nearer than the near plane.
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
    {"just above the terrain's box, over the summit", {50, 50, 54.5}, {0.8, 0.6, -0.05}, {0.05, 0, 1}, 400, 300},
    {"just above the terrain's box, looking down", {40, 60, 54.2}, {0.3, 0.4, -0.87}, {0.6, 0.8, 0.5}, 400, 300},
    {"3 m over drowned cells, down through the near plane", {3, 50, 3}, {0.5, 0, -0.87}, {0.87, 0, 0.5}, 400, 300},
    {"6 m over drowned cells, straight down", {5, 30, 6}, {0, 0, -1}, {1, 0, 0}, 400, 300},
    {"12.6 m over the water, steep towards the shore", {-3, 50, 12.6}, {0.6, 0, -0.8}, {0.8, 0, 0.6}, 400, 300},
    {"12.7 m over the water, steep and rolled", {-3, 50, 12.7}, {0.6, 0, -0.8}, {0.69, 0.4, 0.6}, 400, 300},
    {"just under 13 m from the terrain's box", {50, -12.9, 60}, {0, 0.8, -0.6}, {0, 0.6, 0.8}, 400, 300},
    {"just over 13 m from the terrain's box, low", {50, -13.05, 8}, {0, 0.97, -0.24}, {0, 0.24, 0.97}, 400, 300},
    {"14.9 m over the water, steep and rolled", {-4, 40, 14.9}, {0.5, 0.3, -0.81}, {0.3, 0.81, 0.5}, 400, 300},
    {"15.1 m over the water, steep and rolled", {-4, 40, 15.1}, {0.5, 0.3, -0.81}, {0.3, 0.81, 0.5}, 400, 300},
    {"rolled on its side over the shore", {-20, 50, 25}, {0.9, 0, -0.44}, {0, 1, 0}, 400, 300},
    {"upside down over the shore", {-20, 50, 25}, {0.9, 0, -0.44}, {-0.44, 0, -0.9}, 400, 300},
};

// The island's centre, and the drowned cells around it: for each of eight
// headings, the first point outward from the centre whose cell lies wholly
// under the water, two metres further out.
std::vector<std::array<double, 2>> drownedShore(const SimState& s)
{
    std::vector<std::array<double, 2>> points;
    for (int k = 0; k < 8; ++k) {
        const double heading = k * 45 * DEG;
        for (double r = 0; r < 70; r += 0.5) {
            const int i = int(std::floor(50 + r * std::cos(heading))), j = int(std::floor(50 + r * std::sin(heading)));
            if (i < 0 || j < 0 || i >= 99 || j >= 99)
                break;
            if (std::max({s.heights[i][j], s.heights[i + 1][j], s.heights[i][j + 1], s.heights[i + 1][j + 1]}) < 0) {
                points.push_back({50 + (r + 2) * std::cos(heading), 50 + (r + 2) * std::sin(heading)});
                break;
            }
        }
    }
    return points;
}

// Heading and pitch (below the horizon) in degrees, then the roll.
void orient(ExampleView& view, double heading, double pitch, double roll)
{
    const double h = heading * DEG, p = -pitch * DEG, r = roll * DEG;
    const double d[3] = {std::cos(p) * std::cos(h), std::cos(p) * std::sin(h), std::sin(p)};
    const double u[3] = {-std::sin(p) * std::cos(h), -std::sin(p) * std::sin(h), std::cos(p)};
    const double side[3] = {d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0]};
    for (int c = 0; c < 3; ++c)
        view.direction[c] = d[c], view.up[c] = u[c] * std::cos(r) + side[c] * std::sin(r);
}

// Over every point of the drowned shore, at heights just over the limits
// of a narrower projection (10.95 m), of the frames' (12.66 m) and of a
// wider one (19.44 m), and between: looking steeply towards the island and
// rolled, and more steeply aside, rolled the other way.
std::vector<ExampleView> shoreSweep(const SimState& s)
{
    std::vector<ExampleView> views;
    for (const auto& [x, y] : drownedShore(s))
        for (double height : {11.5, 13.2, 16.0, 20.5}) {
            const double towardsCentre = std::atan2(50 - y, 50 - x) / DEG;
            const double turns[][3] = {{towardsCentre, 55, 35}, {towardsCentre + 60, 75, -50}};
            for (const auto& turn : turns) {
                ExampleView view = {"", {x, y, height}, {}, {}, 400, 300};
                orient(view, turn[0], turn[1], turn[2]);
                view.what = "over the shore at (" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                            std::to_string(height) + "), pitch " + std::to_string(turn[1]) + ", roll " +
                            std::to_string(turn[2]);
                views.push_back(view);
            }
        }
    return views;
}

// Each view through `projection`, the current aircraft placed and turned to it.
std::vector<std::vector<Pixel>> framesOf(const std::vector<ExampleView>& views, const Projection& projection)
{
    std::vector<std::vector<Pixel>> frames;
    const SimState start = sim;
    sim.naveCorrente = 0;
    for (const ExampleView& view : views) {
        Nave& nave = sim.fleet[0];
        for (int c = 0; c < 3; ++c)
            nave.posicao[c] = view.eye[c], nave.direcao[c] = view.direction[c], nave.up[c] = view.up[c];
        nave.vel = 0, nave.roll = nave.pitch = nave.yaw = 0;
        reshape(view.width, view.height);
        loadProjection(projection);
        frames.push_back(drawFromCurrentView(projection));
    }
    reshape(WINDOW_WIDTH, WINDOW_HEIGHT);
    sim = start;
    return frames;
}

// The cockpit and chase views of every aircraft.
std::vector<std::vector<Pixel>> aircraftViews()
{
    std::vector<std::vector<Pixel>> frames;
    const SimState start = sim;
    for (int k = 0; k < sim.naves; ++k)
        for (int distance : {0, 50, 100}) {
            sim.naveCorrente = k;
            sim.cameraCorrente = distance;
            frames.push_back(drawFromCurrentView());
        }
    sim = start;
    return frames;
}

std::unique_ptr<SimState> islandExample()
{
    auto s = std::make_unique<SimState>();
    FILE* scenario = std::fopen(EXAMPLE_DIR "/input.txt", "r");
    if (scenario) {
        readScenarioFrom(scenario, "input.txt", *s);
        std::fclose(scenario);
    }
    FILE* heights = std::fopen(EXAMPLE_DIR "/terreno.txt", "r");
    if (heights) {
        readTerrainFrom(heights, "terreno.txt", *s);
        std::fclose(heights);
    }
    return s;
}

// Narrower and wider than the frames' 50 degrees, at the same aspect and planes.
constexpr Projection NARROW = {30, 1.3333333333333333, 10, 2000};
constexpr Projection WIDE = {90, 1.3333333333333333, 10, 2000};

// Every view of `views` (the aircraft's own views when there are none)
// through `projection`, as the program draws the terrain, in pieces and
// leaving out those it proves hidden, against the straightforward list of
// every cell's triangles, which the program draws where its depth buffer is
// too coarse for the proof.
void expectSameImagesAsOneMaterialPerTriangle(const std::vector<ExampleView>& views, const Projection& projection)
{
    const auto example = islandExample();
    ASSERT_EQ(99, terrainCellsX(*example));
    auto frames = [&] { return views.empty() ? aircraftViews() : framesOf(views, projection); };
    startScene(*example);
    buildNaveList(sim);
    const auto culled = frames();
    startScene(*example, 16);
    compileTerrainOneMaterialPerTriangle(sim);
    buildNaveList(sim);
    const auto direct = frames();
    ASSERT_EQ(direct.size(), culled.size());
    for (size_t v = 0; v < direct.size(); ++v) {
        int differing = 0, shown = 0;
        for (size_t p = 0; p < direct[v].size(); ++p) {
            differing += direct[v][p] != culled[v][p];
            shown += direct[v][p] != Pixel{0, 26, 26};
        }
        const std::string what = v < views.size() ? views[v].what : "an aircraft's view";
        EXPECT_EQ(0, differing) << "view " << v << ": " << what;
        EXPECT_GT(shown, 1000) << "view " << v << " shows too little: " << what;
    }
}

TEST(TerrainList, DrawsTheSameImageAsOneMaterialPerTriangle)
{
    expectSameImagesAsOneMaterialPerTriangle({std::begin(exampleViews), std::end(exampleViews)}, PROJECTION);
}

TEST(TerrainList, DrawsTheSameImageAsOneMaterialPerTriangleFromTheAircraft)
{
    expectSameImagesAsOneMaterialPerTriangle({}, PROJECTION);
}

TEST(TerrainList, DrawsTheSameImageAsOneMaterialPerTriangleOverTheShore)
{
    const auto example = islandExample();
    ASSERT_EQ(8u, drownedShore(*example).size());
    expectSameImagesAsOneMaterialPerTriangle(shoreSweep(*example), PROJECTION);
}

TEST(TerrainList, DrawsTheSameImageAsOneMaterialPerTriangleOverTheShoreThroughAWiderView)
{
    expectSameImagesAsOneMaterialPerTriangle(shoreSweep(*islandExample()), WIDE);
}

TEST(TerrainList, DrawsTheSameImageAsOneMaterialPerTriangleOverTheShoreThroughANarrowerView)
{
    expectSameImagesAsOneMaterialPerTriangle(shoreSweep(*islandExample()), NARROW);
}

// The triangles that the whole terrain list (`wholeList`) or the terrain as
// the frames draw it send to be drawn, from the current aircraft's view
// through `projection`.
int terrainPolygons(const Projection& projection, bool wholeList)
{
    loadProjection(projection);
    const CameraView view = computeCamera(sim);
    loadView(view);
    const int polygons = wholeList ? polygonsDrawn(callTerrainList)
                                   : polygonsDrawn([&] { drawTerrain(describeFrame(sim, view, projection)); });
    loadProjection(PROJECTION);
    return polygons;
}

// From high over the water at the island, where the ocean and the summit
// hide much of what lies in view: the pieces are left out only where the
// depth buffer resolves the proofs' margin (23 bits at the frames' near and
// far planes, 26 with the near plane at 1 m, more than single precision
// gives).
TEST(TerrainList, DrawnWholeWhereTheDepthBufferIsTooCoarseForTheCulling)
{
    const auto example = islandExample();
    example->naves = 1;
    lookDown(example->fleet[0], 50, -60, 60, 60);
    const Projection nearAtOneMetre = {50, 1.3333333333333333, 1, 2000};
    struct Row {
        bool expectedWhole;
        int depthBits;
        Projection projection;
    };
    const Row rows[] = {
        {false, 24, PROJECTION}, {false, 23, PROJECTION}, {true, 22, PROJECTION},
        {true, 16, PROJECTION},  {true, 24, nearAtOneMetre}, {true, 32, nearAtOneMetre},
    };
    for (const Row& row : rows) {
        startScene(*example, row.depthBits);
        const int whole = terrainPolygons(row.projection, true);
        ASSERT_GT(whole, 1000);
        const int drawn = terrainPolygons(row.projection, false);
        if (row.expectedWhole)
            EXPECT_EQ(whole, drawn) << row.depthBits << " bits, near plane " << row.projection.nearPlane;
        else
            EXPECT_LT(drawn, whole * 3 / 4) << row.depthBits << " bits, near plane " << row.projection.nearPlane;
    }
}

}  // namespace
