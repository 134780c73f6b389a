#include "render/overlay_gl.h"

#define GL_GLEXT_PROTOTYPES  // glWindowPos2i, OpenGL 1.4
#include <GL/glut.h>

#include <algorithm>
#include <vector>

#include "font/font_8x13.h"
#include "render/overlay.h"

namespace {

void* const FONT = GLUT_BITMAP_8_BY_13;
const unsigned char textColour[3] = {255, 255, 153};
const unsigned char alertColour[3] = {255, 89, 64};
const unsigned char shadowColour[3] = {0, 0, 0};
// Behind every line: dark enough for the text to read over the white summit
// and the light ocean, light enough to leave the scene in sight.
const unsigned char backingColour[4] = {0, 0, 0, 150};

// GLUT's 8 x 13 font, read back once from GLUT's own rendering. Each line of
// the overlay is painted from it, with a shadow (a dark copy one pixel down
// and right, legible on the bright ocean and on the sky alike), into a row of
// one texture, and drawn as one textured rectangle. On a software renderer
// the cost is per primitive: a glBitmap per character added a third to the
// cost of a frame, and a textured square per character still a tenth.
constexpr int ATLAS_COLUMNS = 16;
constexpr int ATLAS_WIDTH = ATLAS_COLUMNS * FONT_COLUMNS;
constexpr int ATLAS_HEIGHT = (FONT_CHARACTERS + ATLAS_COLUMNS - 1) / ATLAS_COLUMNS * FONT_ROWS;
// A painted line: its glyphs plus the shadow's column and row.
constexpr int ROW_HEIGHT = FONT_ROWS + 1;
constexpr int TEXTURE_WIDTH = 512;  // 63 characters
constexpr int TEXTURE_ROWS = 15;
constexpr int TEXTURE_HEIGHT = 256;

struct Font {
    bool read = false;
    unsigned char rows[FONT_CHARACTERS][FONT_ROWS];  // bottom row first, bit 7 the left pixel
    GLuint texture = 0;                              // the painted lines
};
Font font;

// A line of text, where its baseline starts and in which colour.
struct PlacedLine {
    std::string text;
    int x, y;
    const unsigned char* colour;
    bool operator==(const PlacedLine& other) const
    {
        return text == other.text && x == other.x && y == other.y && colour == other.colour;
    }
};
std::vector<PlacedLine> paintedLines;  // what the texture holds now

// The rows of a painted line that hold any pixel; only they are drawn, as
// the cost that remains is per fragment.
struct RowSpan {
    int low = ROW_HEIGHT, high = 0;
};
std::vector<RowSpan> paintedRows;

int atlasX(int glyph) { return glyph % ATLAS_COLUMNS * FONT_COLUMNS; }
int atlasY(int glyph) { return glyph / ATLAS_COLUMNS * FONT_ROWS; }

// Draws every glyph in white on black into the back buffer and keeps their
// rows. Runs before a frame's clear, so nothing of it is ever seen.
void readFont(int windowWidth, int windowHeight)
{
    if (windowWidth < ATLAS_WIDTH || windowHeight < ATLAS_HEIGHT)
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    for (int g = 0; g < FONT_CHARACTERS; ++g) {
        glWindowPos2i(atlasX(g), atlasY(g) + FONT_ROWS_BELOW_BASELINE);
        glutBitmapCharacter(FONT, FONT_FIRST_CHARACTER + g);
    }
    std::vector<unsigned char> lit(size_t(ATLAS_WIDTH) * ATLAS_HEIGHT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, ATLAS_WIDTH, ATLAS_HEIGHT, GL_RED, GL_UNSIGNED_BYTE, lit.data());
    for (int g = 0; g < FONT_CHARACTERS; ++g)
        for (int row = 0; row < FONT_ROWS; ++row) {
            unsigned char bits = 0;
            for (int column = 0; column < FONT_COLUMNS; ++column)
                if (lit[size_t(atlasY(g) + row) * ATLAS_WIDTH + atlasX(g) + column] > 127)
                    bits |= 0x80 >> column;
            font.rows[g][row] = bits;
        }
    glGenTextures(1, &font.texture);
    glBindTexture(GL_TEXTURE_2D, font.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, TEXTURE_WIDTH, TEXTURE_HEIGHT, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glPopClientAttrib();
    glPopAttrib();
    font.read = true;
}

int paintedWidth(const PlacedLine& line)
{
    return std::min(int(line.text.size()) * FONT_COLUMNS + 1, TEXTURE_WIDTH);
}

// Row `band` of the texture: the shadow first, the glyphs over it.
RowSpan paintLine(std::vector<unsigned char>& texels, int band, const PlacedLine& line)
{
    RowSpan span;
    const int width = paintedWidth(line);
    for (int layer = 0; layer < 2; ++layer) {
        const bool shadow = layer == 0;
        const unsigned char* colour = shadow ? shadowColour : line.colour;
        for (size_t k = 0; k < line.text.size(); ++k) {
            const unsigned char* rows = overlayGlyphRows(line.text[k]);
            for (int row = 0; row < FONT_ROWS; ++row)
                for (int column = 0; column < FONT_COLUMNS; ++column) {
                    if (!(rows[row] & (0x80 >> column)))
                        continue;
                    const int px = int(k) * FONT_COLUMNS + column + (shadow ? 1 : 0);
                    const int py = row + (shadow ? 0 : 1);
                    if (px >= width)
                        continue;
                    unsigned char* texel = &texels[(size_t(band * ROW_HEIGHT + py) * TEXTURE_WIDTH + px) * 4];
                    texel[0] = colour[0], texel[1] = colour[1], texel[2] = colour[2], texel[3] = 255;
                    span = {std::min(span.low, py), std::max(span.high, py + 1)};
                }
        }
    }
    return span;
}

// Paints the lines into the texture when they are not what it holds already:
// while the numbers stand still, nothing is sent to GL.
void paintLines(const std::vector<PlacedLine>& lines)
{
    if (lines == paintedLines)
        return;
    const int bands = std::min(int(lines.size()), TEXTURE_ROWS);
    std::vector<unsigned char> texels(size_t(bands) * ROW_HEIGHT * TEXTURE_WIDTH * 4, 0);
    paintedRows.assign(bands, RowSpan{});
    for (int band = 0; band < bands; ++band)
        paintedRows[band] = paintLine(texels, band, lines[band]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, TEXTURE_WIDTH, bands * ROW_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE,
                    texels.data());
    paintedLines = lines;
}

// The painted row as a rectangle whose texels land on the pixels exactly.
void emitLine(int band, const PlacedLine& line)
{
    const RowSpan rows = paintedRows[band];
    if (rows.low >= rows.high)
        return;
    const int width = paintedWidth(line);
    const float s1 = float(width) / TEXTURE_WIDTH;
    const float t0 = float(band * ROW_HEIGHT + rows.low) / TEXTURE_HEIGHT;
    const float t1 = float(band * ROW_HEIGHT + rows.high) / TEXTURE_HEIGHT;
    const float x0 = float(line.x), x1 = float(line.x + width);
    const float bottom = float(line.y - FONT_ROWS_BELOW_BASELINE - 1);
    const float y0 = bottom + rows.low, y1 = bottom + rows.high;
    glTexCoord2f(0, t0), glVertex2f(x0, y0);
    glTexCoord2f(s1, t0), glVertex2f(x1, y0);
    glTexCoord2f(s1, t1), glVertex2f(x1, y1);
    glTexCoord2f(0, t1), glVertex2f(x0, y1);
}

std::vector<PlacedLine> coloured(const std::vector<PlacedText>& texts)
{
    std::vector<PlacedLine> lines;
    for (const PlacedText& placed : texts)
        lines.push_back({placed.text, placed.x, placed.y, placed.alert ? alertColour : textColour});
    return lines;
}

// One translucent rectangle per line; the boxes of a block meet without
// overlapping, so the backing is equally dark everywhere.
void drawBacking(const std::vector<PlacedText>& texts)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4ubv(backingColour);
    glBegin(GL_QUADS);
    for (const PlacedText& placed : texts) {
        if (!placed.backed)
            continue;
        const PixelBox box = textBox(placed);
        glVertex2i(box.x0, box.y0), glVertex2i(box.x1, box.y0), glVertex2i(box.x1, box.y1), glVertex2i(box.x0, box.y1);
    }
    glEnd();
    glDisable(GL_BLEND);
}

void drawFromTheFont(const std::vector<PlacedLine>& lines)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, font.texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    paintLines(lines);
    glBegin(GL_QUADS);
    for (int band = 0; band < std::min(int(lines.size()), TEXTURE_ROWS); ++band)
        emitLine(band, lines[band]);
    glEnd();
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

void drawSlowly(const std::vector<PlacedLine>& lines)
{
    for (const PlacedLine& line : lines)
        drawStringSlowly(line.x, line.y, line.text, line.colour);
}

}  // namespace

const unsigned char* overlayGlyphRows(char c)
{
    const int code = static_cast<unsigned char>(c);
    return font.rows[code >= FONT_FIRST_CHARACTER && code < FONT_FIRST_CHARACTER + FONT_CHARACTERS ? code - FONT_FIRST_CHARACTER : 0];
}

void prepareOverlay(int width, int height)
{
    if (!font.read)
        readFont(width, height);
}

void drawOverlay(const FrameDescription& frame)
{
    const std::vector<PlacedText> texts =
        placeOverlay(overlayText(*frame.world), frame.windowWidth, frame.windowHeight);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT | GL_TRANSFORM_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, frame.windowWidth, 0, frame.windowHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    drawBacking(texts);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    if (font.read)
        drawFromTheFont(coloured(texts));
    else
        drawSlowly(coloured(texts));
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopClientAttrib();
    glPopAttrib();
}
