// gluLookAt, which WebGL lacks.
#include <cmath>

#include "browser_gl/stand_ins_gl.h"

namespace web {

// The viewing transform of the standard formula, in single precision as the
// desktop's GLU computes it.
void LookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ,
            GLdouble upX, GLdouble upY, GLdouble upZ)
{
    // Each difference is taken in double before narrowing, so a small offset between large
    // coordinates survives.
    float forward[3] = {float(centerX - eyeX), float(centerY - eyeY), float(centerZ - eyeZ)};
    float up[3] = {float(upX), float(upY), float(upZ)};
    auto normalise = [](float* v) {
        const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // A zero vector, from eye equal to centre or up parallel to the view, stays zero instead
        // of becoming NaN.
        if (length == 0.0f)
            return;
        for (int k = 0; k < 3; ++k)
            v[k] /= length;
    };
    auto cross = [](const float* a, const float* b, float* out) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    normalise(forward);
    float side[3], trueUp[3];
    cross(forward, up, side);
    normalise(side);
    // Needs no normalising: side and forward are already perpendicular unit vectors.
    cross(side, forward, trueUp);
    // Columns in order, so the rows are side, trueUp and -forward, and the view looks down
    // negative z.
    const float m[16] = {side[0], trueUp[0], -forward[0], 0, side[1], trueUp[1], -forward[1], 0,
                         side[2], trueUp[2], -forward[2], 0, 0,       0,         0,           1};
    glMultMatrixf(m);
    // Multiplied in last, so it acts on points first and brings the eye to the origin.
    glTranslatef(float(-eyeX), float(-eyeY), float(-eyeZ));
}

}  // namespace web
