#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "render/overlay.h"
#include "main/program.h"
#include "render/overlay_gl.h"
#include "scenario/scenario.h"
#include "font/glyphs_8x13.h"
#include "window/gl_window.h"

namespace {

// Still and level over an ocean, so that every frame is the same picture.
std::unique_ptr<SimState> stillOverTheOcean()
{
    auto s = std::make_unique<SimState>();
    s->Xocmin = -500, s->Xocmax = 500, s->Yocmin = -500, s->Yocmax = 500;
    s->naves = 2;
    for (Nave& n : s->fleet) {
        n.orientacao[0] = 90;
        setUpFrame(n);
    }
    s->fleet[0].posicao[2] = 30;
    s->fleet[1].posicao[1] = 40, s->fleet[1].posicao[2] = 25;
    return s;
}

struct GlSnapshot {
    std::array<GLboolean, 5> enabled;
    std::array<float, 4> colour;
    std::array<double, 16> modelView, projection;
    GLint matrixMode;
};

bool operator==(const GlSnapshot& a, const GlSnapshot& b)
{
    return a.enabled == b.enabled && a.colour == b.colour && a.modelView == b.modelView &&
           a.projection == b.projection && a.matrixMode == b.matrixMode;
}

GlSnapshot snapshot()
{
    GlSnapshot g{};
    const GLenum capabilities[5] = {GL_LIGHTING, GL_LIGHT0, GL_DEPTH_TEST, GL_NORMALIZE, GL_CULL_FACE};
    for (int k = 0; k < 5; ++k)
        g.enabled[k] = glIsEnabled(capabilities[k]);
    glGetFloatv(GL_CURRENT_COLOR, g.colour.data());
    glGetDoublev(GL_MODELVIEW_MATRIX, g.modelView.data());
    glGetDoublev(GL_PROJECTION_MATRIX, g.projection.data());
    glGetIntegerv(GL_MATRIX_MODE, &g.matrixMode);
    return g;
}

TEST(Overlay, LeavesTheGlStateAsItFoundIt)
{
    startScene(*stillOverTheOcean());
    drawFromCurrentView();
    glColor4f(0.25f, 0.5f, 0.75f, 1);
    const GlSnapshot before = snapshot();
    drawOverlay(describeFrame(sim, CameraView{}));
    EXPECT_TRUE(before == snapshot());
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// The web build draws its text from a copy of GLUT's font: the copy is the
// font as the desktop reads it, row for row.
TEST(Overlay, WebBuildsGlyphTableIsGlutsFont)
{
    startScene(*stillOverTheOcean());
    prepareOverlay(sim.windowWidth, sim.windowHeight);
    for (int c = FONT_FIRST_CHARACTER; c < FONT_FIRST_CHARACTER + FONT_CHARACTERS; ++c) {
        const unsigned char* rows = overlayGlyphRows(char(c));
        for (int row = 0; row < FONT_ROWS; ++row)
            EXPECT_EQ(GLYPH_TABLE[c - FONT_FIRST_CHARACTER][row], rows[row]) << "'" << char(c) << "' row " << row;
    }
}

// Where the text, its backing and the mark may change pixels: the lines from
// the top, the keys at the bottom, the mark at the centre (row 0 of a frame
// is the bottom).
bool insideTheOverlay(int x, int y, int lines, int keyLines)
{
    return y >= WINDOW_HEIGHT - 15 * lines - 5 || y <= 15 * keyLines + 2 ||
           (std::abs(x - WINDOW_WIDTH / 2) <= 8 && std::abs(y - WINDOW_HEIGHT / 2) <= 10);
}

TEST(Overlay, ChangesOnlyTheTextAndTheMarkAndNotTheNextFrame)
{
    startScene(*stillOverTheOcean());
    const auto bare = drawFromCurrentView();
    sim.overlayShown = true;
    const auto shown = drawFromCurrentView();
    sim.overlayShown = false;
    const auto after = drawFromCurrentView();
    const int lines = int(overlayText(sim).lines.size());
    const int keyLines = int(overlayText(sim).keys.size());
    int changed = 0;
    for (int y = 0; y < WINDOW_HEIGHT; ++y)
        for (int x = 0; x < WINDOW_WIDTH; ++x) {
            if (pixelAt(bare, x, y) == pixelAt(shown, x, y))
                continue;
            ++changed;
            EXPECT_TRUE(insideTheOverlay(x, y, lines, keyLines)) << x << ", " << y;
        }
    EXPECT_GT(changed, 500);
    EXPECT_TRUE(bare == after);
}

}  // namespace
