// Pixels in and out in the formats WebGL takes.
#include <vector>

#include "browser_gl/stand_ins_gl.h"

namespace web {

// WebGL reads only RGBA: a read of red alone, or of red, green and blue
// (packed tight, as the program asks), takes them from that.
void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)
{
    const int channels = format == GL_RED ? 1 : format == GL_RGB ? 3 : 0;
    if (channels == 0 || type != GL_UNSIGNED_BYTE) {
        glReadPixels(x, y, width, height, format, type, pixels);
        return;
    }
    std::vector<unsigned char> rgba(size_t(width) * height * 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (size_t k = 0; k < size_t(width) * height; ++k)
        for (int c = 0; c < channels; ++c)
            static_cast<unsigned char*>(pixels)[k * channels + c] = rgba[k * 4 + c];
}

// WebGL reads the buffer being drawn, the back one.
void ReadBuffer(GLenum) {}

// WebGL names a texture's format without its size.
void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void* pixels)
{
    glTexImage2D(target, level, internalFormat == GL_RGBA8 ? GL_RGBA : internalFormat, width, height, border, format,
                 type, pixels);
}

}  // namespace web
