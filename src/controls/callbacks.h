#pragma once

// The window callbacks of the controls; each hands its event to the state.
void keyboard(unsigned char key, int x, int y);
void mouse(int button, int state, int x, int y);
void passiveMotion(int x, int y);
