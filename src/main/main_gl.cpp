#include <GL/freeglut.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "main/callbacks_gl.h"
#include "main/command_line.h"
#include "main/program.h"
#include "main/start_up.h"
#include "messages/messages.h"
#include "render/lists_gl.h"
#include "render/view_gl.h"

// freeglut calls this, instead of printing its own message and exiting with
// status 1, when it cannot go on: above all when there is no display.
static void stopOnGlutError(const char* format, va_list args)
{
    char message[512];
    std::vsnprintf(message, sizeof message, format, args);
    printError("%s", glutFailure(message).c_str());
    std::exit(2);
}

int main(int argc, char** argv)
{
    // The one flight of the program and what its run holds, for as long as
    // the process lives: GLUT's loop never returns, exit ends it.
    static Flight flight;
    static Run run;
    run.openFrames = openFilm;
    const int status = startRun(parseStartArguments(argc, argv), run, flight);
    if (status >= 0)
        return status;
    // The window's close ends the program through exit.
    std::atexit([] { endFlight(flight); });
    // Mesa's software renderer starts a rasterizer thread per CPU unless told
    // otherwise, and for this scene handing the work to other threads costs
    // more than it saves: rasterizing on the program's own thread measured
    // the least CPU at 400 x 300 and 1024 x 768 at the same frame rate. Only
    // when the user has not chosen; a GPU driver ignores the variable.
    setenv("LP_NUM_THREADS", "0", 0);
    glutInitErrorFunc(stopOnGlutError);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    glutInitWindowPosition(WINDOW_X, WINDOW_Y);
    glutCreateWindow(WINDOW_TITLE);
    initView(WINDOW_WIDTH, WINDOW_HEIGHT);
    showFlight(flight, run.filmed ? &run.film : nullptr);
    buildSceneLists(flight.state, depthBufferBits());
    registerCallbacks();
    glutMainLoop();
    return 0;
}
