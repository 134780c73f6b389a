#include <GL/freeglut.h>

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "controls/controls.h"
#include "main/callbacks_gl.h"
#include "main/command_line.h"
#include "main/program.h"
#include "main/replay.h"
#include "main/scenario_check.h"
#include "render/lists_gl.h"
#include "render/view_gl.h"
#include "scenario/scenario.h"
#include "scenario/terrain.h"

// A recorded flight's tape and the console whose bytes it digests.
static TapeRecorder recorder;
static Console recordedConsole;

static void endRecording() { endTape(recorder, sim); }

// Help, version, a replay without a window or a wrong argument: answered
// without a window.
static int answerWithoutWindow(const StartRequest& request)
{
    switch (request.action) {
    case StartAction::Help: printUsage(stdout); return 0;
    case StartAction::Version: printVersion(stdout); return 0;
    case StartAction::Replay: return replayFromCommandLine(request, sim);
    default: std::fprintf(stderr, "erro: %s\n", request.problem.c_str()); return 2;
    }
}

// freeglut calls this, instead of printing its own message and exiting with
// status 1, when it cannot go on: above all when there is no display.
static void stopOnGlutError(const char* format, va_list args)
{
    char message[512];
    std::vsnprintf(message, sizeof message, format, args);
    std::fprintf(stderr, "erro: %s\n", glutFailure(message).c_str());
    std::exit(2);
}

int main(int argc, char** argv)
{
    const StartRequest request = parseStartArguments(argc, argv);
    if (request.action != StartAction::Fly && request.action != StartAction::Check)
        return answerWithoutWindow(request);
    // The tape is named relative to where the program was started.
    std::string reason;
    const bool recording = !request.recordTape.empty();
    if (recording && !createTape(recorder, request.recordTape.c_str(), request.force, reason))
        return answerWithoutWindow(
            {StartAction::Fail, "", "nao foi possivel criar a fita \"" + request.recordTape + "\": " + reason});
    // The scenario's files are read as if the program had been started there.
    if (!request.folder.empty() && chdir(request.folder.c_str()) != 0)
        return answerWithoutWindow(
            {StartAction::Fail, "", "nao foi possivel entrar na pasta \"" + request.folder + "\""});
    if (request.action == StartAction::Check)
        return runScenarioCheck(sim, request.folder, stdout);
    if (recording)
        openConsole(recordedConsole, stdout);
    const ScenarioReading scenario =
        readScenario(sim, scenarioAdvice(request.folder).c_str(), recording ? recordedConsole.file : stdout);
    const TerrainReading terrain = readTerrain(sim);
    warnFindings(checkScenario(sim, scenario, terrain), request.folder);
    if (recording) {
        startTape(recorder, recordedConsole, sim, fileDigest(SCENARIO_FILE), fileDigest(sim.arquivoTerreno));
        recordOn(recorder, recordedConsole.file);
        // q and the window's close both end the program through exit.
        std::atexit(endRecording);
    }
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
    keepWindowSize(sim, WINDOW_WIDTH, WINDOW_HEIGHT);
    initView(WINDOW_WIDTH, WINDOW_HEIGHT);
    // The first frame shows the cockpit of aircraft 0 at its loaded position.
    setNextView(computeCamera(sim));
    buildSceneLists(sim, depthBufferBits());
    registerCallbacks();
    glutMainLoop();
    return 0;
}
