// Writes GLUT's 8 x 13 font, as the overlay reads it on the desktop, as the
// table src/font/glyphs_8x13.h that the web build draws its text from
// (scripts/make-web-font.sh runs it on a virtual X server).
#include <GL/glut.h>

#include <cstdio>

#include "font/font_8x13.h"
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
                "#include \"font/font_8x13.h\"\n\n"
                "// GLUT's 8 x 13 font, as the overlay reads it on the desktop, for the\n"
                "// browser, which has no GLUT fonts: a glyph's rows bottom first, bit 7 the\n"
                "// left pixel. Written by scripts/make-web-font.sh.\n"
                "constexpr unsigned char GLYPH_TABLE[FONT_CHARACTERS][FONT_ROWS] = {\n");
    for (int c = FONT_FIRST_CHARACTER; c < FONT_FIRST_CHARACTER + FONT_CHARACTERS; ++c) {
        const unsigned char* rows = overlayGlyphRows(char(c));
        std::printf("    {");
        for (int row = 0; row < FONT_ROWS; ++row)
            std::printf("0x%02x%s", rows[row], row + 1 < FONT_ROWS ? ", " : "");
        std::printf("},  // '%c'\n", c);
    }
    std::printf("};\n");
    return 0;
}
