/*
 * Passes GLUT's key, button and pointer events on to the state in sim; the static_assert stops the
 * build if the controls' button numbers differ from GLUT's.
 */
#include "controls/callbacks.h"

#include <GL/glut.h>

#include <cstdlib>

#include "controls/controls.h"

static_assert(BUTTON_LEFT == GLUT_LEFT_BUTTON && BUTTON_MIDDLE == GLUT_MIDDLE_BUTTON &&
              BUTTON_RIGHT == GLUT_RIGHT_BUTTON && BUTTON_DOWN == GLUT_DOWN && BUTTON_UP == GLUT_UP);

void keyboard(unsigned char key, int, int)
{
    if (applyKey(sim, key) == KeyEffect::Quit)
        std::exit(0);
    glutPostRedisplay();
}

void mouse(int button, int state, int, int) { applyMouseButton(sim, button, state, stdout); }

void passiveMotion(int x, int y) { applyPointer(sim, x, y); }
