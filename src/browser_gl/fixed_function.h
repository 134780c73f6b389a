#pragma once

// OpenGL's fixed-function state as the program sets it, kept by the web
// build, which draws through WebGL's shaders: the matrices, the lighting, the
// material and the switches WebGL does not have. Plain computation; the GL
// calls that read it are in pipeline_gl.cpp.
#include <vector>

namespace web {

// A 4 x 4 matrix in OpenGL's order (column after column).
struct Matrix {
    float m[16];
};
Matrix identity();
// a * b, as glMultMatrix multiplies the current matrix a by b.
Matrix product(const Matrix& a, const Matrix& b);
Matrix ortho(double left, double right, double bottom, double top, double near, double far);
// gluPerspective's matrix, computed in double as GLU computes it.
Matrix perspective(double fieldOfViewDegrees, double aspect, double near, double far);
Matrix translation(float x, float y, float z);
// a * v for a point or direction v of four coordinates.
void transform(const Matrix& a, const float* v, float* out);
// The upper 3 x 3 of the inverse of a, transposed (column after column): the
// matrix that carries normals to eye coordinates.
void normalMatrix(const Matrix& a, float* out);

struct Lighting {
    float modelAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
    float lightAmbient[4] = {0, 0, 0, 1};
    float lightDiffuse[4] = {1, 1, 1, 1};
    float lightSpecular[4] = {1, 1, 1, 1};
    float lightPosition[4] = {0, 0, 1, 0};  // in eye coordinates, as given
    float materialAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
    float materialDiffuse[4] = {0.8f, 0.8f, 0.8f, 1};
    float materialSpecular[4] = {0, 0, 0, 1};
    float materialEmission[4] = {0, 0, 0, 1};
    float materialShininess = 0;
};

struct FixedFunction {
    // The stacks of glMatrixMode's two modes, the current matrix last.
    std::vector<Matrix> modelView{identity()}, projection{identity()};
    bool projectionMode = false;  // the projection matrix the current one, not the model-view
    Lighting lighting;
    bool lit = false, textured = false, alphaTested = false;
    float alphaReference = 0;  // the alpha test's: a fragment passes when its alpha is greater
};
extern FixedFunction fixed;

// The stack of the current matrix mode.
std::vector<Matrix>& currentStack();

}  // namespace web
