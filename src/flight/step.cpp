#include "flight/step.h"

#include <cmath>

namespace {

void translate(Nave& nave)
{
    for (int c = 0; c < 3; ++c)
        nave.posicao[c] = nave.posicao[c] + nave.vel * nave.direcao[c];
}

// The second and third columns of Rz(roll) * Ry(yaw) * Rx(pitch).
struct RateRotation {
    float m1, m2, m3, m4, m5, m6;
};

RateRotation rateRotation(const Nave& nave)
{
    const float sP = sinOfDegrees(nave.pitch), sY = sinOfDegrees(nave.yaw), sR = sinOfDegrees(nave.roll);
    const float cP = cosOfDegrees(nave.pitch), cY = cosOfDegrees(nave.yaw), cR = cosOfDegrees(nave.roll);
    using D = double;
    return {
        static_cast<float>(-D(sR) * cP + D(cR) * sP * sY),
        static_cast<float>(D(sR) * sP + D(cR) * sY * cP),
        static_cast<float>(D(cR) * cP + D(sR) * sY * sP),
        static_cast<float>(-D(cR) * sP + D(sR) * sY * cP),
        static_cast<float>(D(cY) * sP),
        static_cast<float>(D(cY) * cP),
    };
}

// Turns the frame by R expressed in the frame's own axes: left side L = up x
// direcao, up, and backwards.
void rotate(Nave& nave, const RateRotation& m)
{
    const double* d = nave.direcao;
    const double* u = nave.up;
    const float left[3] = {
        static_cast<float>(u[1] * d[2] - u[2] * d[1]),
        static_cast<float>(u[2] * d[0] - u[0] * d[2]),
        static_cast<float>(u[0] * d[1] - u[1] * d[0]),
    };
    float upF[3], dirF[3];
    for (int c = 0; c < 3; ++c) {
        upF[c] = static_cast<float>(u[c]);
        dirF[c] = static_cast<float>(d[c]);
    }
    for (int c = 0; c < 3; ++c) {
        nave.direcao[c] = -double(left[c]) * m.m2 - double(upF[c]) * m.m4 + double(dirF[c]) * m.m6;
        nave.up[c] = double(left[c]) * m.m1 + double(upF[c]) * m.m3 - double(dirF[c]) * m.m5;
    }
}

// The frame drifts from unit length and perpendicularity by rounding, and with
// two or more rates non-zero the drift grows geometrically. Past this tolerance
// the step re-orthonormalises it; below it the step's own roundings stand.
constexpr double FRAME_TOLERANCE = 2e-6;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool withinTolerance(double drift) { return std::fabs(drift) <= FRAME_TOLERANCE; }

// Gram-Schmidt: direcao keeps its direction, up loses its component along it.
void keepFrameOrthonormal(Nave& nave)
{
    double* d = nave.direcao;
    double* u = nave.up;
    const double dd = dot(d, d), uu = dot(u, u), du = dot(d, u);
    if (withinTolerance(dd - 1) && withinTolerance(uu - 1) && withinTolerance(du))
        return;
    // A zero or non-finite frame (no aircraft loaded, a hostile scenario) has
    // nothing to restore.
    if (!(dd > 0 && uu > 0 && std::isfinite(dd) && std::isfinite(uu)))
        return;
    const double dLength = std::sqrt(dd);
    for (int c = 0; c < 3; ++c)
        d[c] /= dLength;
    const double along = dot(u, d);
    for (int c = 0; c < 3; ++c)
        u[c] -= along * d[c];
    const double uLength = std::sqrt(dot(u, u));
    if (!(uLength > 0))
        return;
    for (int c = 0; c < 3; ++c)
        u[c] /= uLength;
}

}  // namespace

void stepNave(SimState& s, int i)
{
    translate(s.fleet[s.naveCorrente]);
    Nave& nave = s.fleet[i];
    rotate(nave, rateRotation(nave));
    keepFrameOrthonormal(nave);
}
