#pragma once

#include "main/flight.h"
#include "main/start_up.h"

// The program's one window, as a run in a window opens it, and the window
// tests theirs: GLUT initialised with the command line's GLUT options (taken
// out of argv), a double-buffered RGB window with a depth buffer, at the
// program's size, place and title (program.h).
void openProgramWindow(int* argc, char** argv);

// `flight` shown in the open window: the view set up, the callbacks handing
// their events to it (and, with `run`, its film and its tape's end), the
// scene's display lists built for a depth buffer of `depthBits`.
void showInWindow(Flight& flight, Run* run, int depthBits);
