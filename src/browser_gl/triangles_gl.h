#pragma once

// Triangles drawn from a vertex array in which every vertex carries every
// attribute. The files of this folder are compiled without the
// redirections, so the GL calls here are WebGL's own or this folder's
// fixed-function ones.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <vector>

namespace web {

struct Vertex {
    float position[3];
    float normal[3];
    float colour[4];
    float texCoord[2];
};

// Quadrilaterals as two triangles each, the rest as they are.
std::vector<Vertex> asTriangles(GLenum mode, const std::vector<Vertex>& vertices);

// Puts `vertices` in `buffer`.
void fillBuffer(GLuint buffer, const std::vector<Vertex>& vertices, GLenum usage);

// Draws `count` triangle vertices of `buffer` from its vertex `first` with
// the attributes the present state reads: normals when lit, colours and
// texture coordinates when not.
void drawTriangles(GLuint buffer, GLint first, GLsizei count);

}  // namespace web
