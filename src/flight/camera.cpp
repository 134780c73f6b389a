#include "flight/camera.h"

#include <algorithm>
#include <cmath>

#include "render/projection.h"

namespace {

constexpr double OVERVIEW_LOWEST = 50.0;  // metres, for a tiny scenario

void setChaseOffsets(SimState& s, const Nave& nave)
{
    const double distance = s.cameraCorrente;
    for (int c = 0; c < 3; ++c) {
        s.eyeOffset[c] = static_cast<float>(-(nave.direcao[c] - nave.up[c]) * distance);
        s.centerOffset[c] = s.eyeOffset[c] * 0.5f;
    }
}

void setCockpitOffsets(SimState& s, const Nave& nave)
{
    for (int c = 0; c < 3; ++c) {
        s.eyeOffset[c] = 0.0f;
        s.centerOffset[c] = static_cast<float>(nave.direcao[c]);
    }
}

// Looking straight down, north up, on the middle of the ocean and terrain
// rectangles, from high enough to see them whole: the span fits the field of
// view with a tenth to spare, and the height stays inside the far plane.
CameraView overviewView(const SimState& s)
{
    const double xMin = std::min<double>(s.Xocmin, s.Xtemin);
    const double yMin = std::min<double>(s.Yocmin, s.Ytemin);
    const double xMax = std::max<double>(s.Xocmax, double(s.Xtemin) + keptSamplesX(s));
    const double yMax = std::max<double>(s.Yocmax, double(s.Ytemin) + keptSamplesY(s));
    const double halfSpan = std::max((xMax - xMin) / 2 / ASPECT, (yMax - yMin) / 2);
    const double halfAngle = toRadians(FIELD_OF_VIEW / 2);
    const double height = std::clamp(1.1 * halfSpan / std::tan(halfAngle), OVERVIEW_LOWEST, FAR_PLANE - 100);
    const double centerX = (xMin + xMax) / 2, centerY = (yMin + yMax) / 2;
    return {{centerX, centerY, height}, {centerX, centerY, 0.0}, {0.0, 1.0, 0.0}};
}

}  // namespace

CameraView computeCameraView(SimState& s)
{
    if (s.naves <= 0)
        return overviewView(s);
    const Nave& nave = s.fleet[s.naveCorrente];
    if (s.cameraCorrente > 0)
        setChaseOffsets(s, nave);
    else
        setCockpitOffsets(s, nave);
    CameraView view;
    for (int c = 0; c < 3; ++c) {
        view.eye[c] = nave.posicao[c] + s.eyeOffset[c];
        view.center[c] = nave.posicao[c] + s.centerOffset[c];
        view.up[c] = nave.up[c];
    }
    return view;
}
