#pragma once

#include <cstdio>

#include "flight/camera.h"
#include "main/replay.h"
#include "tape/film.h"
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

// From now on the callbacks play the tape `player` holds, read from `path`,
// with the film of its frames when `frames` is given, until the take-over
// key hands the session back to the live callbacks: the recorder and the
// console are the player's.
void replayOn(TapePlayer& player, const char* path, Film* frames);

// Registers the callbacks, in the start-up's order, and arms the first tick.
void registerCallbacks();
