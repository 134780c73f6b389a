// Writes GLUT's 8 x 13 font, as the overlay reads it on the desktop, as the
// table src/web/glyphs_8x13.h that the web build draws its text from
// (scripts/make-web-font.sh runs it on a virtual X server).
#include <GL/glut.h>

#include <cstdio>

#include "main/program.h"
#include "render/overlay_gl.h"

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    glutCreateWindow("glyphs");
    prepareOverlay(WINDOW_WIDTH, WINDOW_HEIGHT);
    std::printf("#pragma once\n\n"
                "// GLUT's 8 x 13 font for the printable ASCII characters, as the overlay\n"
                "// reads it on the desktop: 16 rows a glyph, bottom row first, three below the\n"
                "// baseline, bit 7 the left pixel. Written by scripts/make-web-font.sh.\n"
                "constexpr int GLYPH_TABLE_FIRST = 32;\n"
                "constexpr int GLYPH_TABLE_COUNT = 95;\n"
                "constexpr int GLYPH_TABLE_ROWS = 16;\n"
                "constexpr int GLYPH_BASELINE_ROW = 3;\n"
                "constexpr unsigned char GLYPH_TABLE[GLYPH_TABLE_COUNT][GLYPH_TABLE_ROWS] = {\n");
    for (int c = 32; c < 127; ++c) {
        const unsigned char* rows = overlayGlyphRows(char(c));
        std::printf("    {");
        for (int row = 0; row < 16; ++row)
            std::printf("0x%02x%s", rows[row], row < 15 ? ", " : "");
        std::printf("},  // '%c'\n", c);
    }
    std::printf("};\n");
    return 0;
}
