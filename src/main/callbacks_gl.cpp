#include "main/callbacks_gl.h"

#include <GL/glut.h>

#include <cstdio>
#include <cstdlib>

#include "controls/controls.h"
#include "flight/projection.h"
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

// Where the program prints, and the tape that a recorded flight writes.
FILE* console = stdout;
TapeRecorder* tape = nullptr;

}  // namespace

void setNextView(const CameraView& view) { nextView = view; }

void recordOn(TapeRecorder& recorder, FILE* out)
{
    tape = &recorder;
    console = out;
}

void display()
{
    drawScene(sim, nextView, PROJECTION);
    nextView = advanceFrame(sim);
    if (tape)
        recordFrame(*tape, sim);
    glutSwapBuffers();
}

void reshape(int width, int height)
{
    keepWindowSize(sim, width, height);
    if (tape)
        recordEvent(*tape, sim, TapeEventKind::Window, width, height);
    resizeView(width, height);
}

void keyboard(unsigned char key, int, int)
{
    // Recorded first: q ends the program here.
    if (tape)
        recordEvent(*tape, sim, TapeEventKind::Key, key);
    if (applyKey(sim, key) == KeyEffect::Quit)
        std::exit(0);
    glutPostRedisplay();
}

void mouse(int button, int state, int x, int y)
{
    applyMouseButton(sim, button, state, console);
    if (tape)
        recordEvent(*tape, sim, TapeEventKind::Button, button, state, x, y);
}

void passiveMotion(int x, int y)
{
    applyPointer(sim, x, y);
    if (tape)
        recordEvent(*tape, sim, TapeEventKind::Pointer, x, y);
}

void timer(int value)
{
    const bool draws = runTick(sim, console);
    if (tape)
        recordTick(*tape, sim);
    if (draws) {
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
