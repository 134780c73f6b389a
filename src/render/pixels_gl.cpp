/*
 * Sizes the caller's vector, then fills it from the back buffer.
 */
#include "render/pixels_gl.h"

#include <GL/gl.h>

#include <cstddef>

void readBackBuffer(int width, int height, std::vector<unsigned char>& rgb)
{
    rgb.resize(std::size_t(width) * std::size_t(height) * 3);
    // GL's default alignment of 4 would pad 15-byte rows to 16, overrunning rgb.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
}
