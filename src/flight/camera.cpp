/*
 * Chooses the eye point, look-at point and up vector of a frame. placeCamera reads the state
 * without changing it and picks the scenery overview, the chase offsets or the cockpit offsets;
 * with an aircraft, the view is its position plus those offsets. computeCamera then stores the
 * offsets back, so an overview frame leaves them as they were.
 */
#include "flight/camera.h"

#include <algorithm>
#include <cmath>

#include "flight/projection.h"

namespace {

constexpr double OVERVIEW_LOWEST = 50.0;  // metres, for a tiny scenario

void setChaseOffsets(CameraPlacement& placement, const Nave& nave, int distance)
{
    // Back and up by the full distance each: with direcao (0, 1, 0), up (0, 0, 1) and distance 20
    // the eye offset is (0, -20, 20). The centre, (0, -10, 10), is halfway to the aircraft, so the
    // line of sight runs through it.
    for (int c = 0; c < 3; ++c) {
        placement.eyeOffset[c] = static_cast<float>(-(nave.direcao[c] - nave.up[c]) * double(distance));
        placement.centerOffset[c] = placement.eyeOffset[c] * 0.5f;
    }
}

void setCockpitOffsets(CameraPlacement& placement, const Nave& nave)
{
    // One unit ahead is enough, as gluLookAt uses just the direction from eye to centre.
    for (int c = 0; c < 3; ++c) {
        placement.eyeOffset[c] = 0.0f;
        placement.centerOffset[c] = static_cast<float>(nave.direcao[c]);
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
    // The field of view is vertical, so the width is divided by the aspect: 400 by 200 metres
    // gives max(150, 100) = 150, and a height of about 354.
    const double halfSpan = std::max((xMax - xMin) / 2 / ASPECT, (yMax - yMin) / 2);
    const double halfAngle = toRadians(FIELD_OF_VIEW / 2);
    const double height = std::clamp(1.1 * halfSpan / std::tan(halfAngle), OVERVIEW_LOWEST, FAR_PLANE - 100);
    const double centerX = (xMin + xMax) / 2, centerY = (yMin + yMax) / 2;
    return {{centerX, centerY, height}, {centerX, centerY, 0.0}, {0.0, 1.0, 0.0}};
}

}  // namespace

CameraPlacement placeCamera(const SimState& s)
{
    CameraPlacement placement;
    // Tested before the fleet is indexed, as there is no current aircraft to read.
    if (s.naves <= 0) {
        placement.view = overviewView(s);
        std::copy(s.eyeOffset, s.eyeOffset + 3, placement.eyeOffset);
        std::copy(s.centerOffset, s.centerOffset + 3, placement.centerOffset);
        return placement;
    }
    const Nave& nave = s.fleet[s.naveCorrente];
    if (s.cameraCorrente > 0)
        setChaseOffsets(placement, nave, s.cameraCorrente);
    else
        setCockpitOffsets(placement, nave);
    for (int c = 0; c < 3; ++c) {
        placement.view.eye[c] = nave.posicao[c] + placement.eyeOffset[c];
        placement.view.center[c] = nave.posicao[c] + placement.centerOffset[c];
        placement.view.up[c] = nave.up[c];
    }
    return placement;
}

CameraView computeCamera(SimState& s)
{
    const CameraPlacement placement = placeCamera(s);
    std::copy(placement.eyeOffset, placement.eyeOffset + 3, s.eyeOffset);
    std::copy(placement.centerOffset, placement.centerOffset + 3, s.centerOffset);
    return placement.view;
}
