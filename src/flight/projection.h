#pragma once

// The perspective of every frame. The aspect is fixed, not the window's: a
// resized window stretches the picture.
constexpr double FIELD_OF_VIEW = 50.0;  // vertical, degrees
constexpr double ASPECT = 1.3333333333333333;
constexpr double NEAR_PLANE = 10.0;
constexpr double FAR_PLANE = 2000.0;

// A perspective as gluPerspective takes it. The frames use PROJECTION; the
// terrain's culling takes the one it culls for.
struct Projection {
    double fieldOfView;  // vertical, degrees
    double aspect;
    double nearPlane;
    double farPlane;
};
constexpr Projection PROJECTION = {FIELD_OF_VIEW, ASPECT, NEAR_PLANE, FAR_PLANE};
