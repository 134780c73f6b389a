#include "main/callbacks_gl.h"

#include <GL/glut.h>

#include <cstdio>
#include <cstdlib>

#include "controls/controls.h"
#include "main/program.h"
#include "main/run_control.h"
#include "render/lists_gl.h"
#include "render/view_gl.h"

static_assert(BUTTON_LEFT == GLUT_LEFT_BUTTON && BUTTON_MIDDLE == GLUT_MIDDLE_BUTTON &&
              BUTTON_RIGHT == GLUT_RIGHT_BUTTON && BUTTON_DOWN == GLUT_DOWN && BUTTON_UP == GLUT_UP);

SimState sim;

namespace {

// The view the next frame is drawn from.
CameraView nextView;

}  // namespace

void setNextView(const CameraView& view) { nextView = view; }

void display()
{
    drawScene(sim, nextView);
    nextView = advanceFrame(sim);
    glutSwapBuffers();
}

void reshape(int width, int height)
{
    keepWindowSize(sim, width, height);
    resizeView(width, height);
}

void keyboard(unsigned char key, int, int)
{
    if (applyKey(sim, key) == KeyEffect::Quit)
        std::exit(0);
    glutPostRedisplay();
}

void mouse(int button, int state, int, int) { applyMouseButton(sim, button, state, stdout); }

void passiveMotion(int x, int y) { applyPointer(sim, x, y); }

void timer(int value)
{
    if (runTick(sim, stdout)) {
        buildNaveList(sim);
        glutPostRedisplay();
    }
    glutTimerFunc(TICK_MS, timer, value);
}

void registerCallbacks()
{
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutMouseFunc(mouse);
    glutPassiveMotionFunc(passiveMotion);
    glutTimerFunc(FIRST_TICK_MS, timer, 0);
}
