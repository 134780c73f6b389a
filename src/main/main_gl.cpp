#include <GL/glut.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "controls/controls.h"
#include "main/callbacks_gl.h"
#include "main/command_line.h"
#include "main/program.h"
#include "render/lists_gl.h"
#include "render/view_gl.h"
#include "scenario/scenario.h"
#include "scenario/terrain.h"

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
    // Mesa's software renderer starts a rasterizer thread per CPU unless told
    // otherwise, and for this scene handing the work to other threads costs
    // more than it saves: rasterizing on the program's own thread measured
    // the least CPU at 400 x 300 and 1024 x 768 at the same frame rate. Only
    // when the user has not chosen; a GPU driver ignores the variable.
    setenv("LP_NUM_THREADS", "0", 0);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    glutInitWindowPosition(WINDOW_X, WINDOW_Y);
    glutCreateWindow(WINDOW_TITLE);
    keepWindowSize(sim, WINDOW_WIDTH, WINDOW_HEIGHT);
    initView(WINDOW_WIDTH, WINDOW_HEIGHT);
    // The first frame shows the cockpit of aircraft 0 at its loaded position.
    setNextView(computeCamera(sim));
    buildSceneLists(sim);
    registerCallbacks();
    glutMainLoop();
    return 0;
}
