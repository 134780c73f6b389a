/*
 * Holds the shared fixed-function state and the 4 x 4 matrix arithmetic around it. Matrices are
 * stored by columns, so the element at a row and column is m[column * 4 + row], and a translation
 * sits in m[12] to m[14]. The builders return new matrices and leave the stacks alone.
 */
#include "browser_gl/fixed_function.h"

#include <cmath>

namespace web {

FixedFunction fixed;

std::vector<Matrix>& currentStack() { return fixed.projectionMode ? fixed.projection : fixed.modelView; }

Matrix identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

// The result applies b to a vector first, then a.
Matrix product(const Matrix& a, const Matrix& b)
{
    Matrix out{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + row] * b.m[column * 4 + k];
            out.m[column * 4 + row] = sum;
        }
    return out;
}

// Maps the box to -1..1 on each axis: with left 0 and right 400, x = 400 gives 2 / 400 * 400 - 1 =
// 1. Opposite bounds must differ, or the divisions fail.
Matrix ortho(double left, double right, double bottom, double top, double near, double far)
{
    Matrix out = identity();
    out.m[0] = float(2 / (right - left));
    out.m[5] = float(2 / (top - bottom));
    out.m[10] = float(-2 / (far - near));
    out.m[12] = float(-(right + left) / (right - left));
    out.m[13] = float(-(top + bottom) / (top - bottom));
    out.m[14] = float(-(far + near) / (far - near));
    return out;
}

Matrix perspective(double fieldOfViewDegrees, double aspect, double near, double far)
{
    const double radians = fieldOfViewDegrees / 2 * M_PI / 180;
    const double cotangent = std::cos(radians) / std::sin(radians);
    const double depth = far - near;
    Matrix out{};
    out.m[0] = float(cotangent / aspect);
    out.m[5] = float(cotangent);
    out.m[10] = float(-(far + near) / depth);
    // Makes w equal -z, so the division by w shrinks what is farther away; a point at z = -near
    // ends at depth -1.
    out.m[11] = -1;
    out.m[14] = float(-2 * near * far / depth);
    return out;
}

Matrix translation(float x, float y, float z)
{
    Matrix out = identity();
    out.m[12] = x;
    out.m[13] = y;
    out.m[14] = z;
    return out;
}

// out must not overlap v, which is read again for every row.
void transform(const Matrix& a, const float* v, float* out)
{
    for (int row = 0; row < 4; ++row)
        out[row] = a.m[row] * v[0] + a.m[4 + row] * v[1] + a.m[8 + row] * v[2] + a.m[12 + row] * v[3];
}

// The inverse's transpose of the upper 3 x 3 is its cofactors over its
// determinant.
void normalMatrix(const Matrix& a, float* out)
{
    auto at = [&](int row, int column) { return a.m[column * 4 + row]; };
    float cofactor[3][3];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            // Taking the indices cyclically gives each cofactor its sign without a separate
            // factor.
            const int r0 = (row + 1) % 3, r1 = (row + 2) % 3, c0 = (column + 1) % 3, c1 = (column + 2) % 3;
            cofactor[row][column] = at(r0, c0) * at(r1, c1) - at(r0, c1) * at(r1, c0);
        }
    const float determinant = at(0, 0) * cofactor[0][0] + at(0, 1) * cofactor[0][1] + at(0, 2) * cofactor[0][2];
    // A singular matrix keeps its cofactors unscaled, avoiding a division by zero.
    const float scale = determinant != 0 ? 1 / determinant : 1;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            out[column * 3 + row] = cofactor[row][column] * scale;
}

}  // namespace web
