// Display lists, which the emulation lacks: a list records its materials and
// its primitives, each primitive's triangles in a buffer of their own, and
// replays them in order.
#include "browser_gl/display_lists_gl.h"

#include <map>

#include "browser_gl/stand_ins_gl.h"

namespace web {

namespace {

// One step of a display list: a material or a primitive drawn from a buffer.
struct ListStep {
    bool isMaterial;
    GLenum face, name;
    float values[4];
    GLuint buffer;
    GLsizei vertexCount;
};

std::map<GLuint, std::vector<ListStep>> lists;
GLuint compiling = 0;  // the list being recorded, 0 outside one

void forgetList(GLuint list)
{
    for (const ListStep& step : lists[list])
        if (!step.isMaterial)
            glDeleteBuffers(1, &step.buffer);
    lists[list].clear();
}

}  // namespace

bool keepInList(const std::vector<Vertex>& triangles)
{
    if (!compiling)
        return false;
    ListStep step{false, 0, 0, {}, 0, GLsizei(triangles.size())};
    glGenBuffers(1, &step.buffer);
    fillBuffer(step.buffer, triangles, GL_STATIC_DRAW);
    lists[compiling].push_back(step);
    return true;
}

void NewList(GLuint list, GLenum)
{
    forgetList(list);
    compiling = list;
}

void EndList() { compiling = 0; }

void CallList(GLuint list)
{
    for (const ListStep& step : lists[list]) {
        if (step.isMaterial)
            glMaterialfv(step.face, step.name, step.values);
        else
            drawTriangles(step.buffer, step.vertexCount);
    }
}

void Materialfv(GLenum face, GLenum name, const GLfloat* values)
{
    if (!compiling) {
        glMaterialfv(face, name, values);
        return;
    }
    ListStep step{true, face, name, {}, 0, 0};
    const int count = name == GL_SHININESS ? 1 : 4;
    for (int k = 0; k < count; ++k)
        step.values[k] = values[k];
    lists[compiling].push_back(step);
}

}  // namespace web
