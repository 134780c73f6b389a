// GLUT's bitmap font and the raster position, which the browser lacks: its
// 8 x 13 font is drawn from the program's copy of it, pixel for pixel, as
// quads in window coordinates, advancing 8 pixels a character.
#include "browser_gl/capabilities_gl.h"
#include "browser_gl/immediate_gl.h"
#include "browser_gl/stand_ins_gl.h"
#include "font/glyphs_8x13.h"

namespace {

// The raster position of glWindowPos and the colour it took.
struct Raster {
    int x = 0, y = 0;
    float colour[4] = {1, 1, 1, 1};
};
Raster raster;

// The lit pixels of glyph `c` at the raster position, in its colour.
void drawGlyphPixels(int c)
{
    const web::Attributes kept = web::current;
    for (int k = 0; k < 4; ++k)
        web::current.colour[k] = raster.colour[k];
    const unsigned char* rows = GLYPH_TABLE[c - FONT_FIRST_CHARACTER];
    web::Begin(GL_QUADS);
    for (int row = 0; row < FONT_ROWS; ++row)
        for (int column = 0; column < FONT_COLUMNS; ++column) {
            if (!(rows[row] & (0x80 >> column)))
                continue;
            const float x = float(raster.x + column), y = float(raster.y - FONT_ROWS_BELOW_BASELINE + row);
            web::addVertex(x, y, 0), web::addVertex(x + 1, y, 0), web::addVertex(x + 1, y + 1, 0),
                web::addVertex(x, y + 1, 0);
        }
    web::End();
    web::current = kept;
}

// Glyph `c` drawn in window coordinates, the matrices left as they were.
void drawGlyph(int c)
{
    if (c < FONT_FIRST_CHARACTER || c >= FONT_FIRST_CHARACTER + FONT_CHARACTERS)
        return;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GLenum matrixMode = web::matrixMode();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, viewport[2], 0, viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    drawGlyphPixels(c);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(matrixMode);
}

}  // namespace

extern "C" {

void* glutBitmap8By13 = nullptr;

void glWindowPos2i(GLint x, GLint y)
{
    raster.x = x;
    raster.y = y;
    for (int k = 0; k < 4; ++k)
        raster.colour[k] = web::current.colour[k];
}

void glutBitmapCharacter(void*, int c)
{
    drawGlyph(c);
    raster.x += FONT_COLUMNS;
}

}
