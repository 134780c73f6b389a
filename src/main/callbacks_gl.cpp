#include "main/callbacks_gl.h"

#include <GL/glut.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "controls/controls.h"
#include "flight/projection.h"
#include "main/program.h"
#include "main/run_control.h"
#include "render/lists_gl.h"
#include "render/pixels_gl.h"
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

// A tape played in the window: while it plays, the last frame it drew (its
// state and view, to draw it again) and the film its frames go to.
TapePlayer* player = nullptr;
const char* playedTape = "";
SimState shown;
CameraView shownView;
Film* film = nullptr;
std::vector<unsigned char> framePixels;

void showReplayedFrame(const SimState& s, const CameraView& view)
{
    drawScene(s, view, PROJECTION);
    if (film) {
        readBackBuffer(s.windowWidth, s.windowHeight, framePixels);
        writeFilmFrame(*film, s.windowWidth, s.windowHeight, framePixels.data());
    }
    shown = s;
    shownView = view;
    glutSwapBuffers();
}

void sizeReplayedWindow(int width, int height, bool resizeWindow)
{
    resizeView(width, height);
    if (resizeWindow)
        glutReshapeWindow(width, height);
}

// The rest of the session is live, from the frame the replay drew last, in
// the window as it is now.
void takeOverReplay()
{
    takeOver(*player);
    setNextView(player->view);
    const int width = player->liveWidth, height = player->liveHeight;
    player = nullptr;
    if (width != sim.windowWidth || height != sim.windowHeight)
        reshape(width, height);
}

}  // namespace

void setNextView(const CameraView& view) { nextView = view; }

void recordOn(TapeRecorder& recorder, FILE* out)
{
    tape = &recorder;
    console = out;
}

void replayOn(TapePlayer& tapePlayer, const char* path, Film* frames)
{
    player = &tapePlayer;
    playedTape = path;
    film = frames;
    console = tapePlayer.console->file;
    tape = tapePlayer.recorder;
    player->window = {buildNaveList, showReplayedFrame, sizeReplayedWindow};
    shown = sim;
    shownView = player->view;
}

void display()
{
    // Exposed or resized while a tape plays: its last frame again.
    if (player) {
        drawScene(shown, shownView, PROJECTION);
        glutSwapBuffers();
        return;
    }
    drawScene(sim, nextView, PROJECTION);
    nextView = advanceFrame(sim);
    if (tape)
        recordFrame(*tape, sim);
    glutSwapBuffers();
}

void reshape(int width, int height)
{
    if (player) {
        noteLiveWindowSize(*player, width, height);
        glutPostRedisplay();
        return;
    }
    keepWindowSize(sim, width, height);
    if (tape)
        recordEvent(*tape, sim, TapeEventKind::Window, width, height);
    resizeView(width, height);
}

void keyboard(unsigned char key, int, int)
{
    if (player && isTakeOverKey(key))
        return takeOverReplay();
    if (player && key != 'q' && key != 'Q')
        return;
    // Recorded first: q ends the program here.
    if (tape)
        recordEvent(*tape, sim, TapeEventKind::Key, key);
    if (applyKey(sim, key) == KeyEffect::Quit)
        std::exit(0);
    glutPostRedisplay();
}

void mouse(int button, int state, int x, int y)
{
    if (player)
        return;
    applyMouseButton(sim, button, state, console);
    if (tape)
        recordEvent(*tape, sim, TapeEventKind::Button, button, state, x, y);
}

void passiveMotion(int x, int y)
{
    if (player)
        return;
    applyPointer(sim, x, y);
    if (tape)
        recordEvent(*tape, sim, TapeEventKind::Pointer, x, y);
}

void timer(int value)
{
    // Armed first: the replay draws its frames here, and the pace is the
    // timer's, not the timer's and the drawing's.
    if (player) {
        glutTimerFunc(TICK_MS, timer, value);
        if (playTimerTick(*player))
            endOfReplay(*player, playedTape);
        return;
    }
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
