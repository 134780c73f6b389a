/*
 * Turns a primitive's vertices into a triangle list, uploads them and draws them through the
 * client arrays. A draw enables just the arrays the present lighting and texture state reads,
 * hands over to DrawArrays for the shader and uniforms, then disables them again.
 */
#include "browser_gl/triangles_gl.h"

#include <cstddef>

#include "browser_gl/capabilities_gl.h"
#include "browser_gl/stand_ins_gl.h"

namespace web {

namespace {
constexpr GLsizei VERTEX_STRIDE = sizeof(Vertex);

// With a buffer bound, GL reads a pointer argument as a byte offset into it.
const void* offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }
}  // namespace

std::vector<Vertex> asTriangles(GLenum mode, const std::vector<Vertex>& vertices)
{
    if (mode != GL_QUADS)
        return vertices;
    std::vector<Vertex> triangles;
    // Corners 0 1 2 3 become 0 1 2 and 0 2 3, keeping the winding; six vertices give one quad, and
    // the last two are dropped.
    for (size_t q = 0; q + 3 < vertices.size(); q += 4)
        for (size_t corner : {0, 1, 2, 0, 2, 3})
            triangles.push_back(vertices[q + corner]);
    return triangles;
}

void fillBuffer(GLuint buffer, const std::vector<Vertex>& vertices, GLenum usage)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), usage);
}

void drawTriangles(GLuint buffer, GLint first, GLsizei count)
{
    const bool lit = isEnabled(GL_LIGHTING);
    const bool textured = isEnabled(GL_TEXTURE_2D);
    // Must precede the pointer calls, which record the buffer bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, VERTEX_STRIDE, offset(offsetof(Vertex, position)));
    if (lit) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, VERTEX_STRIDE, offset(offsetof(Vertex, normal)));
    } else {
        // Also makes DrawArrays leave out the constant current colour.
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, VERTEX_STRIDE, offset(offsetof(Vertex, colour)));
    }
    if (textured) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, VERTEX_STRIDE, offset(offsetof(Vertex, texCoord)));
    }
    DrawArrays(GL_TRIANGLES, first, count);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace web
