#pragma once

// OpenGL's immediate mode over WebGL: the current attributes, which
// every vertex takes, and the primitive being given vertex by vertex.

namespace web {

// The current normal, colour and texture coordinates.
struct Attributes {
    float normal[3] = {0, 0, 1};
    float colour[4] = {1, 1, 1, 1};
    float texCoord[2] = {0, 0};
};
extern Attributes current;

// A vertex of the present primitive, with the current attributes.
void addVertex(float x, float y, float z);

}  // namespace web
