/*
 * Opens the program's GLUT window, then readies it for a flight; openProgramWindow must run first,
 * because the display lists are compiled into the GL context that glutCreateWindow makes.
 */
#include "main/window_gl.h"

#include <GL/freeglut.h>

#include "main/callbacks_gl.h"
#include "main/program.h"
#include "render/lists_gl.h"
#include "render/view_gl.h"

void openProgramWindow(int* argc, char** argv)
{
    glutInit(argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    glutInitWindowPosition(WINDOW_X, WINDOW_Y);
    glutCreateWindow(WINDOW_TITLE);
}

void showInWindow(Flight& flight, Run* run, int depthBits)
{
    initView(WINDOW_WIDTH, WINDOW_HEIGHT);
    showFlight(flight, run);
    buildSceneLists(flight.state, depthBits);
}
