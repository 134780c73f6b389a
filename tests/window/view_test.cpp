/*
 * Runs the program's GL callbacks against a live context and reads matrices, state and pixels back
 * to check the camera, the fixed rendering set-up and the stepping of frames. Tests that need a
 * scene build a SimState, pass it to startScene and from then on look at the global sim, which the
 * callbacks work on. Both sim and the GL context outlast a single test, so a window size changed
 * in one has to be put back.
 */
#include <gtest/gtest.h>

#include <GL/glut.h>

#include <cmath>
#include <memory>

#include "flight/step.h"
#include "main/callbacks_gl.h"
#include "main/program.h"
#include "render/lists_gl.h"
#include "render/view_gl.h"
#include "scenario/scenario.h"
#include "window/gl_window.h"

namespace {

std::unique_ptr<SimState> oneNave(double x, double y, double z, double heading)
{
    auto s = std::make_unique<SimState>();
    s->naves = 1;
    Nave& n = s->fleet[0];
    n.posicao[0] = x, n.posicao[1] = y, n.posicao[2] = z;
    n.orientacao[0] = 90, n.orientacao[2] = heading;
    setUpFrame(n);
    return s;
}

// GL matrices are column-major: row r of column c is m[4 * c + r], which puts the translation in
// m[12] to m[14]. The w row is left out, so this suits modelview matrices but not a projection.
void transform(const double m[16], const double p[3], double out[3])
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
}

TEST(View, StartsFromTheCockpitOfTheFirstAircraft)
{
    auto s = oneNave(10, 20, 30, 30);
    s->fleet[0].vel = 7;
    startScene(*s);
    // Copied before display(), because a frame draws from the current position and also moves the
    // aircraft; with vel at 7, a later copy would no longer match the camera.
    const Nave n = sim.fleet[0];
    display();
    double m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    const double* p = n.posicao;
    const double ahead[3] = {p[0] + n.direcao[0], p[1] + n.direcao[1], p[2] + n.direcao[2]};
    const double above[3] = {p[0] + n.up[0], p[1] + n.up[1], p[2] + n.up[2]};
    // In eye space the camera sits at the origin, looks down -z and has +y up, so a point one unit
    // ahead lands on (0, 0, -1).
    const double expected[3][3] = {{0, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    const double* points[3] = {p, ahead, above};
    for (int k = 0; k < 3; ++k) {
        double eye[3];
        transform(m, points[k], eye);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(expected[k][c], eye[c], 1e-4) << "point " << k;
    }
    EXPECT_EQ(400, sim.windowWidth);
    EXPECT_EQ(300, sim.windowHeight);
}

TEST(View, FixedRenderingState)
{
    auto s = oneNave(0, 0, 100, 0);
    startScene(*s);
    struct Row {
        GLboolean enabled;
        GLenum capability;
    };
    const Row rows[] = {{GL_TRUE, GL_LIGHTING},  {GL_TRUE, GL_NORMALIZE},     {GL_TRUE, GL_DEPTH_TEST},
                        {GL_FALSE, GL_LIGHT0},   {GL_FALSE, GL_CULL_FACE},    {GL_FALSE, GL_COLOR_MATERIAL}};
    for (const Row& row : rows)
        EXPECT_EQ(row.enabled, glIsEnabled(row.capability)) << std::hex << row.capability;
    float clear[4], ambient[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    const float expectedClear[4] = {0, 0.1f, 0.1f, 0}, expectedAmbient[4] = {0.4f, 0.4f, 0.4f, 1};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(expectedClear[c], clear[c]);
        EXPECT_EQ(expectedAmbient[c], ambient[c]);
    }
    GLint shade, depthFunction, viewport[4];
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(GL_SMOOTH, shade);
    EXPECT_EQ(GL_LESS, depthFunction);
    EXPECT_EQ(400, viewport[2]);
    EXPECT_EQ(300, viewport[3]);
}

TEST(View, ProjectionKeepsFourThirdsWhateverTheWindowShape)
{
    double narrow[16], wide[16];
    reshape(400, 300);
    glGetDoublev(GL_PROJECTION_MATRIX, narrow);
    reshape(800, 300);
    glGetDoublev(GL_PROJECTION_MATRIX, wide);
    EXPECT_EQ(800, sim.windowWidth);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(800, viewport[2]);
    // Back to the starting size, or later tests would inherit the 800 wide window.
    reshape(400, 300);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(narrow[k], wide[k]) << k;
    // The cotangent of half the 50 degree vertical field, about 2.145; the 4:3 aspect makes the x
    // scale about 1.608. Entries 10 and 14 follow from near 10 and far 2000: about -1.010 and
    // -20.10.
    const double f = 1 / std::tan(25 * M_PI / 180);
    EXPECT_NEAR(f * 3 / 4, narrow[0], 1e-6);
    EXPECT_NEAR(f, narrow[5], 1e-6);
    EXPECT_NEAR(-2010.0 / 1990.0, narrow[10], 1e-6);
    EXPECT_NEAR(-2 * 2000.0 * 10 / 1990.0, narrow[14], 1e-4);
}

TEST(Frame, EachFrameStepsTheCurrentAircraftOnceEvenWhilePaused)
{
    auto s = oneNave(0, 0, 100, 0);
    s->naves = 2;
    s->fleet[1] = s->fleet[0];
    s->fleet[1].vel = 3;
    startScene(*s);
    sim.naveCorrente = 1;
    sim.running = 0;
    // Taken after the changes to sim, so the expected step starts from the same paused state with
    // the second aircraft current.
    SimState expected = sim;
    stepNave(expected, 1);

    glutDisplayFunc(display);
    // GLUT merges redisplay requests made before the events are handled, so these two give one
    // frame and one step.
    glutPostRedisplay();
    glutPostRedisplay();
    pumpEvents();
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(expected.fleet[1].posicao[c], sim.fleet[1].posicao[c]);
        EXPECT_EQ(expected.fleet[0].posicao[c], sim.fleet[0].posicao[c]);
    }
    // With no redisplay posted there is no frame, and the aircraft must stay put.
    pumpEvents();
    EXPECT_EQ(expected.fleet[1].posicao[1], sim.fleet[1].posicao[1]);

    // The next frame is drawn from the position that this one reached.
    glutPostRedisplay();
    pumpEvents();
    double m[16], eye[3];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    transform(m, expected.fleet[1].posicao, eye);
    for (double v : eye)
        EXPECT_NEAR(0, v, 1e-4);
}

TEST(Frame, NoAircraftShowsTheSceneryFromAbove)
{
    SimState s{};
    s.Xocmin = -100, s.Xocmax = 100, s.Yocmin = -100, s.Yocmax = 100;
    startScene(s);
    const auto frame = drawFromCurrentView();
    double m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    for (double v : m)
        EXPECT_TRUE(std::isfinite(v));
    // Straight down on the ocean with the light overhead: the full highlight.
    const Pixel expected = litColour(OCEAN_MATERIAL, 1.0);
    // The centre of the 400 by 300 window, inside the ocean bounds set above.
    EXPECT_TRUE(nearlyEqual(expected, pixelAt(frame, 200, 150)));
}

}  // namespace
