#include <GL/freeglut.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "files/file_guard.h"
#include "main/callbacks_gl.h"
#include "main/command_line.h"
#include "main/end_signals.h"
#include "main/start_up.h"
#include "main/window_gl.h"
#include "messages/messages.h"
#include "messages/standard_output.h"
#include "render/lists_gl.h"

int main(int argc, char** argv)
{
    // The one flight of the program and what its run holds, for as long as
    // the process lives: GLUT's loop never returns, exit ends it.
    static Flight flight;
    static Run run;
    guardFilesAtStart();
    catchEndSignals();
    const StartRequest request = parseStartArguments(argc, argv);
    checkStandardOutputAtExit(statusForLostOutput(request), endSignalStatus);
    int status = startRun(request, run, flight);
    if (status >= 0)
        return status;
    // Mesa's software renderer starts a rasterizer thread per CPU unless told
    // otherwise, and for this scene handing the work to other threads costs
    // more than it saves: rasterizing on the program's own thread measured
    // the least CPU at 400 x 300 and 1024 x 768 at the same frame rate. Only
    // when the user has not chosen; a GPU driver ignores the variable.
    setenv("LP_NUM_THREADS", "0", 0);
    // freeglut calls this, instead of printing its own message and exiting
    // with status 1, when it cannot go on: above all when there is no
    // display. Nothing of the start is left behind.
    glutInitErrorFunc([](const char* format, va_list args) {
        char message[512];
        std::vsnprintf(message, sizeof message, format, args);
        abandonRun(run);
        printError("%s", glutFailure(message).c_str());
        std::exit(2);
    });
    openProgramWindow(&argc, argv);
    status = openRunFiles(run);
    if (status >= 0)
        return status;
    // The window's close ends the program through exit(0): the tape is ended
    // there, and a tape or film not written whole still gives its status
    // (run after this, the check of standard output decides it).
    std::atexit([] {
        if (endFlight(flight, run, 0) != 0)
            noteFileNotWritten();
    });
    showInWindow(flight, &run, depthBufferBits());
    registerCallbacks();
    glutMainLoop();
    return 0;
}
