#pragma once

#include <vector>

#include "main/flight.h"
#include "main/start_up.h"
#include "review/ghosts.h"

// Every GLUT callback of the program: each turns GLUT's arguments into an
// event and hands it to the flight shown in the window (see flight.h); the
// order in which they come, and what each does to the run control, is told
// in run_control.h.
void display();
void reshape(int width, int height);
void keyboard(unsigned char key, int x, int y);
// The keys that deliver no character: only the player's act, in a replay.
void specialKey(int key, int x, int y);
void mouse(int button, int state, int x, int y);
void passiveMotion(int x, int y);
void timer(int value);

// From now on the callbacks hand their events to `flight`, which draws in
// this window; with `run`, its drawn frames go to the run's film when it has
// one, and the program's end ends the run's tape.
void showFlight(Flight& flight, Run* run);

// The flight the window shows (the page changes a watched tape's speed on
// it), or nullptr before there is one.
Flight* shownFlight();
// Its run, or nullptr without one.
Run* shownRun();

// The tapes compared with the flight shown, drawn as ghosts in its frames
// (the page adds them); none in the program's own window.
std::vector<Ghost>& shownGhosts();

// Registers the callbacks, in the start-up's order, and arms the first tick.
void registerCallbacks();
