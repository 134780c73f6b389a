/*
 * Starts the program and keeps it ticking: arguments first, then the scenario and terrain, then
 * the window, its callbacks and GLUT's loop. The callbacks and the timer share the global sim, so
 * it is filled before any of them can run.
 */
#include <GL/glut.h>

#include <unistd.h>

#include <cstdio>

#include "controls/callbacks.h"
#include "main/command_line.h"
#include "main/tick.h"
#include "render/lists.h"
#include "render/view.h"
#include "scenario/scenario.h"
#include "scenario/terrain.h"

static void timer(int value)
{
    if (runTick(sim, stdout)) {
        buildNaveList(sim);
        glutPostRedisplay();
    }
    // A GLUT timer fires once, so each call arms the next, even when nothing is to be drawn.
    glutTimerFunc(TICK_MS, timer, value);
}

// Help, version or a wrong argument: answered without a window.
static int answerWithoutWindow(const StartRequest& request)
{
    switch (request.action) {
    case StartAction::Help: printUsage(stdout); return 0;
    case StartAction::Version: printVersion(stdout); return 0;
    default: std::fprintf(stderr, "erro: %s\n", request.problem.c_str()); return 2;
    }
}

int main(int argc, char** argv)
{
    const StartRequest request = parseStartArguments(argc, argv);
    if (request.action != StartAction::Fly)
        return answerWithoutWindow(request);
    // The scenario's files are read as if the program had been started there.
    if (!request.folder.empty() && chdir(request.folder.c_str()) != 0)
        return answerWithoutWindow(
            {StartAction::Fail, "", "nao foi possivel entrar na pasta \"" + request.folder + "\""});
    readScenario(sim, scenarioAdvice().c_str());
    readTerrain(sim);
    // Comes after parseStartArguments, which has left only GLUT's own options in argv.
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(400, 300);
    glutInitWindowPosition(100, 100);
    glutCreateWindow("KTV2381  TR4 - ***Aerovanta***");
    // From here on an OpenGL context exists, made by glutCreateWindow.
    initView(sim);
    buildSceneLists(sim);
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutMouseFunc(mouse);
    glutPassiveMotionFunc(passiveMotion);
    glutTimerFunc(FIRST_TICK_MS, timer, 0);
    glutMainLoop();
    return 0;
}
