#pragma once

#include "scenario/state.h"

// The three points gluLookAt takes.
struct CameraView {
    double eye[3];
    double center[3];
    double up[3];
};

// Where the camera stands: the view, and the eye and look-at offsets from the
// current aircraft that it is made of.
struct CameraPlacement {
    CameraView view;
    float eyeOffset[3];
    float centerOffset[3];
};

// The camera of the current aircraft: from the cockpit when cameraCorrente is
// 0 or less, else cameraCorrente metres behind and above it, looking at it.
// With no aircraft loaded the view is the overview of the scenery instead, and
// the offsets are the state's own, unchanged.
CameraPlacement placeCamera(const SimState& s);

// Keeps the offsets of the current placement in the state (nothing else
// writes them) and gives its view.
CameraView computeCamera(SimState& s);
