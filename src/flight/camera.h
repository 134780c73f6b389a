#pragma once

#include "scenario/state.h"

// The three points gluLookAt takes.
struct CameraView {
    double eye[3];
    double center[3];
    double up[3];
};

// The view from the current aircraft: from the cockpit when cameraCorrente is
// 0 or less, else cameraCorrente metres behind and above it, looking at it;
// updates eyeOffset and centerOffset. With no aircraft loaded the view is the
// overview of the scenery instead, and the offsets are left as they are.
CameraView computeCameraView(SimState& s);
