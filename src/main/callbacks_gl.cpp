#include "main/callbacks_gl.h"

#include <GL/glut.h>

#include <cstdlib>
#include <vector>

#include "controls/controls.h"
#include "main/program.h"
#include "render/lists_gl.h"
#include "render/pixels_gl.h"
#include "render/view_gl.h"

static_assert(SPECIAL_KEY_LEFT == GLUT_KEY_LEFT && SPECIAL_KEY_RIGHT == GLUT_KEY_RIGHT &&
              SPECIAL_KEY_PAGE_UP == GLUT_KEY_PAGE_UP && SPECIAL_KEY_PAGE_DOWN == GLUT_KEY_PAGE_DOWN &&
              SPECIAL_KEY_HOME == GLUT_KEY_HOME && SPECIAL_KEY_END == GLUT_KEY_END);
static_assert(BUTTON_LEFT == GLUT_LEFT_BUTTON && BUTTON_MIDDLE == GLUT_MIDDLE_BUTTON &&
              BUTTON_RIGHT == GLUT_RIGHT_BUTTON && BUTTON_DOWN == GLUT_DOWN && BUTTON_UP == GLUT_UP);

namespace {

// The flight this window shows, its run, and the film its frames go to.
// GLUT's callbacks take no argument that could carry them.
struct ShownFlight {
    Flight* flight = nullptr;
    Run* run = nullptr;
    Film* film = nullptr;
    std::vector<unsigned char> pixels;  // a filmed frame's, read back
    std::vector<Ghost> ghosts;           // the tapes compared with it (the page's)
    std::vector<GhostShape> ghostShapes; // as the frame being drawn has them
} shown;

// The frame with the ghosts at the flight's moment.
FrameDescription withGhosts(FrameDescription frame)
{
    if (shown.ghosts.empty() || !shown.flight)
        return frame;
    shown.ghostShapes = ghostShapes(shown.ghosts, shown.flight->ticks);
    frame.ghosts = shown.ghostShapes.data();
    frame.ghostCount = int(shown.ghostShapes.size());
    return frame;
}

void drawFrame(const FrameDescription& frame)
{
    drawScene(withGhosts(frame));
    if (shown.film) {
        readBackBuffer(frame.windowWidth, frame.windowHeight, shown.pixels);
        writeFilmFrame(*shown.film, frame.windowWidth, frame.windowHeight, shown.pixels.data());
    }
    glutSwapBuffers();
}

void drawAgain(const FrameDescription& frame)
{
    drawScene(withGhosts(frame));
    glutSwapBuffers();
}

void sizeWindow(int width, int height, bool resizeWindow)
{
    resizeView(width, height);
    if (resizeWindow)
        glutReshapeWindow(width, height);
}

void armTick() { glutTimerFunc(TICK_MS, timer, 0); }

// q ends the tape and the film here, before exit, so that the status says
// whether they were written whole (the function registered with atexit ends
// them when the window system closes the window).
void endProgram(int status)
{
    std::exit(shown.run ? endFlight(*shown.flight, *shown.run, status) : status);
}

void hand(const FlightEvent& event) { handleWindowEvent(*shown.flight, event); }

}  // namespace

Flight* shownFlight() { return shown.flight; }
Run* shownRun() { return shown.run; }
std::vector<Ghost>& shownGhosts() { return shown.ghosts; }

void showFlight(Flight& flight, Run* run)
{
    shown.flight = &flight;
    shown.run = run;
    shown.film = run && run->plan.films ? &run->film : nullptr;
    flight.window = {buildNaveList, drawFrame, drawAgain, sizeWindow, glutPostRedisplay, armTick, endProgram};
}

void display() { hand(frameEvent()); }
void reshape(int width, int height) { hand(windowEvent(width, height)); }
// The player's keys drive a replay and never become the flight's events.
void keyboard(unsigned char key, int, int)
{
    const KeyBinding* binding = findKey(REPLAY_KEYS, key);
    if (!binding || !actOnReplay(*shown.flight, binding->action))
        hand(keyEvent(key));
}
void specialKey(int key, int, int)
{
    if (const KeyBinding* binding = findSpecialKey(REPLAY_KEYS, key))
        actOnReplay(*shown.flight, binding->action);
}
void mouse(int button, int state, int x, int y) { hand(buttonEvent(button, state, x, y)); }
void passiveMotion(int x, int y) { hand(pointerEvent(x, y)); }
void timer(int) { hand(tickEvent()); }

void registerCallbacks()
{
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutSpecialFunc(specialKey);
    glutMouseFunc(mouse);
    glutPassiveMotionFunc(passiveMotion);
    glutTimerFunc(FIRST_TICK_MS, timer, 0);
}
