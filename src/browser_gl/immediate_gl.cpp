// glBegin ... glEnd as OpenGL has it, a vertex taking the current normal,
// colour and texture coordinates; a primitive is drawn at glEnd (or kept in
// the display list being recorded) as triangles from a vertex array.
#include "browser_gl/immediate_gl.h"

#include "browser_gl/display_lists_gl.h"
#include "browser_gl/stand_ins_gl.h"
#include "browser_gl/triangles_gl.h"

namespace web {

Attributes current;

namespace {
GLenum primitive = GL_TRIANGLES;
std::vector<Vertex> primitiveVertices;
GLuint scratchBuffer = 0;
}  // namespace

void addVertex(float x, float y, float z)
{
    Vertex v{{x, y, z}, {}, {}, {}};
    for (int k = 0; k < 3; ++k)
        v.normal[k] = current.normal[k];
    for (int k = 0; k < 4; ++k)
        v.colour[k] = current.colour[k];
    v.texCoord[0] = current.texCoord[0];
    v.texCoord[1] = current.texCoord[1];
    primitiveVertices.push_back(v);
}

void Begin(GLenum mode)
{
    primitive = mode;
    primitiveVertices.clear();
}

void End()
{
    const std::vector<Vertex> triangles = asTriangles(primitive, primitiveVertices);
    if (triangles.empty() || keepInList(triangles))
        return;
    if (scratchBuffer == 0)
        glGenBuffers(1, &scratchBuffer);
    fillBuffer(scratchBuffer, triangles, GL_STREAM_DRAW);
    drawTriangles(scratchBuffer, 0, GLsizei(triangles.size()));
}

void Vertex3fv(const GLfloat* v) { addVertex(v[0], v[1], v[2]); }
void Vertex2f(GLfloat x, GLfloat y) { addVertex(x, y, 0); }
void Vertex2i(GLint x, GLint y) { addVertex(float(x), float(y), 0); }

void Normal3fv(const GLfloat* v)
{
    for (int k = 0; k < 3; ++k)
        current.normal[k] = v[k];
}

void Color3f(GLfloat r, GLfloat g, GLfloat b)
{
    const float rgba[4] = {r, g, b, 1};
    for (int k = 0; k < 4; ++k)
        current.colour[k] = rgba[k];
}

void Color4ubv(const GLubyte* v)
{
    for (int k = 0; k < 4; ++k)
        current.colour[k] = v[k] / 255.0f;
}

void Color3ubv(const GLubyte* v)
{
    const GLubyte rgba[4] = {v[0], v[1], v[2], 255};
    Color4ubv(rgba);
}

void TexCoord2f(GLfloat s, GLfloat t)
{
    current.texCoord[0] = s;
    current.texCoord[1] = t;
}

// A rectangle at z = 0, drawn as the polygon of its four corners.
void Rectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2)
{
    Begin(GL_QUADS);
    addVertex(x1, y1, 0);
    addVertex(x2, y1, 0);
    addVertex(x2, y2, 0);
    addVertex(x1, y2, 0);
    End();
}

}  // namespace web
