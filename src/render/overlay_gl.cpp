#include "render/overlay_gl.h"

#define GL_GLEXT_PROTOTYPES  // glWindowPos2i, OpenGL 1.4
#include <GL/glut.h>

#include <algorithm>
#include <vector>

#include "render/overlay.h"

namespace {

void* const FONT = GLUT_BITMAP_8_BY_13;
constexpr int LINE_HEIGHT = 15;  // pixels
constexpr int MARGIN = 6;
const unsigned char textColour[3] = {255, 255, 153};
const unsigned char alertColour[3] = {255, 89, 64};

// GLUT's 8 x 13 font, read back once from GLUT's own rendering into a
// texture in which every glyph carries its shadow, a dark copy one pixel down
// and right that keeps the text legible on the bright ocean and on the sky
// alike. The whole overlay is then one batch of textured squares, each as
// small as its glyph: on a software renderer a glBitmap per character added a
// third to the cost of a frame, and the cost that remains is per fragment.
constexpr int GLYPH_WIDTH = 8;    // the advance from one character to the next
constexpr int GLYPH_HEIGHT = 16;  // rows read per character
constexpr int GLYPH_BELOW = 3;    // of them below the baseline
constexpr int CELL_WIDTH = GLYPH_WIDTH + 1;    // with the shadow's column
constexpr int CELL_HEIGHT = GLYPH_HEIGHT + 1;  // and its row below
constexpr int FIRST_GLYPH = 32;
constexpr int GLYPH_COUNT = 95;  // the printable ASCII characters
constexpr int ATLAS_COLUMNS = 16;
constexpr int ATLAS_ROWS = (GLYPH_COUNT + ATLAS_COLUMNS - 1) / ATLAS_COLUMNS;
constexpr int ATLAS_WIDTH = ATLAS_COLUMNS * CELL_WIDTH;
constexpr int ATLAS_HEIGHT = ATLAS_ROWS * CELL_HEIGHT;

// The part of a cell that is not transparent, in texels from its corner.
struct Box {
    int x0, y0, x1, y1;
};

struct Font {
    bool read = false;
    GLuint texture = 0;
    Box boxes[GLYPH_COUNT];
};
Font font;

int cellX(int glyph) { return glyph % ATLAS_COLUMNS * CELL_WIDTH; }
int cellY(int glyph) { return glyph / ATLAS_COLUMNS * CELL_HEIGHT; }

// The glyphs drawn in white on black, read from the back buffer; `lit` holds
// one byte a pixel, in cells of the atlas's layout.
std::vector<unsigned char> renderGlyphs()
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    for (int g = 0; g < GLYPH_COUNT; ++g) {
        glWindowPos2i(cellX(g), cellY(g) + 1 + GLYPH_BELOW);
        glutBitmapCharacter(FONT, FIRST_GLYPH + g);
    }
    std::vector<unsigned char> lit(size_t(ATLAS_WIDTH) * ATLAS_HEIGHT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, ATLAS_WIDTH, ATLAS_HEIGHT, GL_RED, GL_UNSIGNED_BYTE, lit.data());
    return lit;
}

// White glyphs over black shadows, transparent elsewhere; and each cell's box.
std::vector<unsigned char> atlasTexels(const std::vector<unsigned char>& lit)
{
    std::vector<unsigned char> rgba(lit.size() * 4, 0);
    const auto isLit = [&lit](int x, int y) { return lit[size_t(y) * ATLAS_WIDTH + x] > 127; };
    for (int g = 0; g < GLYPH_COUNT; ++g) {
        Box box{CELL_WIDTH, CELL_HEIGHT, 0, 0};
        for (int y = 0; y < CELL_HEIGHT; ++y)
            for (int x = 0; x < CELL_WIDTH; ++x) {
                const int ax = cellX(g) + x, ay = cellY(g) + y;
                const bool glyph = x < GLYPH_WIDTH && y > 0 && isLit(ax, ay);
                const bool shadow = x > 0 && y + 1 < CELL_HEIGHT && isLit(ax - 1, ay + 1);
                if (!glyph && !shadow)
                    continue;
                unsigned char* texel = &rgba[(size_t(ay) * ATLAS_WIDTH + ax) * 4];
                texel[0] = texel[1] = texel[2] = glyph ? 255 : 0;
                texel[3] = 255;
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
            }
        font.boxes[g] = box;
    }
    return rgba;
}

// Runs before a frame's clear, so nothing of it is ever seen.
void readFont(int windowWidth, int windowHeight)
{
    if (windowWidth < ATLAS_WIDTH || windowHeight < ATLAS_HEIGHT)
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    const std::vector<unsigned char> texels = atlasTexels(renderGlyphs());
    glGenTextures(1, &font.texture);
    glBindTexture(GL_TEXTURE_2D, font.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, ATLAS_WIDTH, ATLAS_HEIGHT, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    glPopClientAttrib();
    glPopAttrib();
    font.read = true;
}

int glyphIndex(char c)
{
    const int code = static_cast<unsigned char>(c);
    return code >= FIRST_GLYPH && code < FIRST_GLYPH + GLYPH_COUNT ? code - FIRST_GLYPH : 0;
}

// The glyph's box, the texels landing on the pixels exactly; inside the
// caller's glBegin(GL_QUADS).
void emitGlyph(int cornerX, int cornerY, int glyph)
{
    const Box& b = font.boxes[glyph];
    if (b.x0 >= b.x1)
        return;
    const float s0 = float(cellX(glyph) + b.x0) / ATLAS_WIDTH, s1 = float(cellX(glyph) + b.x1) / ATLAS_WIDTH;
    const float t0 = float(cellY(glyph) + b.y0) / ATLAS_HEIGHT, t1 = float(cellY(glyph) + b.y1) / ATLAS_HEIGHT;
    const float x0 = float(cornerX + b.x0), x1 = float(cornerX + b.x1);
    const float y0 = float(cornerY + b.y0), y1 = float(cornerY + b.y1);
    glTexCoord2f(s0, t0), glVertex2f(x0, y0);
    glTexCoord2f(s1, t0), glVertex2f(x1, y0);
    glTexCoord2f(s1, t1), glVertex2f(x1, y1);
    glTexCoord2f(s0, t1), glVertex2f(x0, y1);
}

// The string with its baseline starting at (x, y).
void emitString(int x, int y, const std::string& text, const unsigned char colour[3])
{
    glColor3ubv(colour);
    for (size_t k = 0; k < text.size(); ++k)
        emitGlyph(x + int(k) * GLYPH_WIDTH, y - GLYPH_BELOW - 1, glyphIndex(text[k]));
}

void drawFromTheFont(const SimState& s, const OverlayText& text)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, s.windowWidth, 0, s.windowHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, font.texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBegin(GL_QUADS);
    int y = s.windowHeight - LINE_HEIGHT;
    for (const OverlayLine& line : text.lines) {
        emitString(MARGIN, y, line.text, line.alert ? alertColour : textColour);
        y -= LINE_HEIGHT;
    }
    emitString(MARGIN, MARGIN, text.keys, textColour);
    if (text.centreMark)
        emitString(s.windowWidth / 2 - GLYPH_WIDTH / 2, s.windowHeight / 2 - 4, "+", textColour);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// Without the font (a window too small to read it in), GLUT draws each
// character itself, without shadows.
void drawStringSlowly(int x, int y, const std::string& text, const unsigned char colour[3])
{
    glColor3ubv(colour);
    glWindowPos2i(x, y);
    for (char c : text)
        glutBitmapCharacter(FONT, static_cast<unsigned char>(c));
}

void drawSlowly(const SimState& s, const OverlayText& text)
{
    int y = s.windowHeight - LINE_HEIGHT;
    for (const OverlayLine& line : text.lines) {
        drawStringSlowly(MARGIN, y, line.text, line.alert ? alertColour : textColour);
        y -= LINE_HEIGHT;
    }
    drawStringSlowly(MARGIN, MARGIN, text.keys, textColour);
}

}  // namespace

void prepareOverlay(const SimState& s)
{
    if (!font.read)
        readFont(s.windowWidth, s.windowHeight);
}

void drawOverlay(const SimState& s)
{
    const OverlayText text = overlayText(s);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT | GL_TRANSFORM_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    if (font.read)
        drawFromTheFont(s, text);
    else
        drawSlowly(s, text);
    glPopAttrib();
}
