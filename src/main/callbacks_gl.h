#pragma once

#include <cstdio>

#include "flight/camera.h"
#include "tape/recorder.h"

// Every GLUT callback of the program; each hands its event to the function
// that does the work, on the program's one state. The order in which they
// come, and what each does to the run control, is told in run_control.h.
void display();
void reshape(int width, int height);
void keyboard(unsigned char key, int x, int y);
void mouse(int button, int state, int x, int y);
void passiveMotion(int x, int y);
void timer(int value);

// The view the next frame is drawn from: at start-up the first frame's, after
// that each frame sets the one after it.
void setNextView(const CameraView& view);

// From now on every callback also records its event on `tape`, and the
// program prints to `console`.
void recordOn(TapeRecorder& tape, FILE* console);

// Registers the callbacks, in the start-up's order, and arms the first tick.
void registerCallbacks();
