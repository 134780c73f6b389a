// Display lists, which WebGL lacks: a list records its materials and
// its primitives, the triangles of all its primitives in one buffer, and
// replays them in order. The buffer is made when the list is first called:
// the program records the whole terrain in a list at its start, and the
// frames draw it only where they cannot leave pieces of it out.
#include "browser_gl/display_lists_gl.h"

#include <map>

#include "browser_gl/stand_ins_gl.h"

namespace web {

namespace {

// One step of a display list: a material, or triangles drawn from a stretch
// of the list's buffer.
struct ListStep {
    bool isMaterial;
    GLenum face, name;
    float values[4];
    GLint firstVertex;
    GLsizei vertexCount;
};

struct List {
    std::vector<ListStep> steps;
    std::vector<Vertex> vertices;  // until the buffer is made
    GLuint buffer = 0;
};

std::map<GLuint, List> lists;
GLuint compiling = 0;  // the list being recorded, 0 outside one

void forgetList(GLuint list)
{
    if (lists[list].buffer != 0)
        glDeleteBuffers(1, &lists[list].buffer);
    lists[list] = List{};
}

}  // namespace

// Primitives one after the other, with no material between them, are one
// step: nothing the list holds changes between them, and a draw of them all
// draws the same triangles in the same order.
bool keepInList(const std::vector<Vertex>& triangles)
{
    if (!compiling)
        return false;
    List& list = lists[compiling];
    if (list.steps.empty() || list.steps.back().isMaterial)
        list.steps.push_back({false, 0, 0, {}, GLint(list.vertices.size()), 0});
    list.steps.back().vertexCount += GLsizei(triangles.size());
    list.vertices.insert(list.vertices.end(), triangles.begin(), triangles.end());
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
    List& called = lists[list];
    if (called.buffer == 0 && !called.vertices.empty()) {
        glGenBuffers(1, &called.buffer);
        fillBuffer(called.buffer, called.vertices, GL_STATIC_DRAW);
        called.vertices = {};
    }
    for (const ListStep& step : called.steps) {
        if (step.isMaterial)
            glMaterialfv(step.face, step.name, step.values);
        else
            drawTriangles(called.buffer, step.firstVertex, step.vertexCount);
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
    lists[compiling].steps.push_back(step);
}

}  // namespace web
