#pragma once

// Every GLUT callback of the program; each hands its event to the function
// that does the work, on the program's one state.
void display();
void reshape(int width, int height);
void keyboard(unsigned char key, int x, int y);
void mouse(int button, int state, int x, int y);
void passiveMotion(int x, int y);
void timer(int value);

// Registers the callbacks, in the start-up's order, and arms the first tick.
void registerCallbacks();
