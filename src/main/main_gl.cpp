#include <GL/freeglut.h>

#include <sys/stat.h>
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
#include "messages/messages.h"
#include "render/lists_gl.h"
#include "render/view_gl.h"
#include "scenario/scenario.h"
#include "scenario/terrain.h"

// A recorded flight's tape and the console whose bytes it digests.
static TapeRecorder recorder;
static Console recordedConsole;

// A tape played in the window, and the film of its frames.
static Tape playedTape;
static TapePlayer player;
static Film film;

static void endRecording() { endTape(recorder, sim); }

// Help, version, a replay without a window or a wrong argument: answered
// without a window.
static int answerWithoutWindow(const StartRequest& request)
{
    switch (request.action) {
    case StartAction::Help: printUsage(stdout); return 0;
    case StartAction::Version: printVersion(stdout); return 0;
    case StartAction::Replay: return replayFromCommandLine(request, sim);
    default: printError("%s", request.problem.c_str()); return 2;
    }
}

// freeglut calls this, instead of printing its own message and exiting with
// status 1, when it cannot go on: above all when there is no display.
static void stopOnGlutError(const char* format, va_list args)
{
    char message[512];
    std::vsnprintf(message, sizeof message, format, args);
    printError("%s", glutFailure(message).c_str());
    std::exit(2);
}

static int refuse(const std::string& problem) { return answerWithoutWindow({StartAction::Fail, "", problem}); }

static bool sameFile(const std::string& a, const std::string& b)
{
    struct stat first, second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Before the folder changes: the tape to replay read, the one to record
// created, the frames' folder made. Returns the exit status, or -1 to go on.
static int prepareTapes(const StartRequest& request)
{
    const bool watching = request.action == StartAction::Watch;
    if (watching && !readTapeToReplay(request, playedTape))
        return 2;
    std::string reason;
    if (watching && !request.recordTape.empty() && sameFile(request.recordTape, request.replayTape))
        return refuse("a fita \"" + request.recordTape + "\" e a que se reproduz: grave em outra");
    if (!request.recordTape.empty() && !createTape(recorder, request.recordTape.c_str(), request.force, reason))
        return refuse("nao foi possivel criar a fita \"" + request.recordTape + "\": " + reason);
    if (!request.framesFolder.empty() && !openFilm(film, request.framesFolder, request.force, reason))
        return refuse("nao foi possivel gravar os quadros em \"" + request.framesFolder + "\": " + reason);
    return -1;
}

// The scenario, its echo and its checks: flown as it is, or the one the
// replayed tape was recorded with.
static bool readTheScenario(const StartRequest& request, FILE* out)
{
    if (request.action == StartAction::Watch) {
        if (!enterScenarioOfTape(request, playedTape, sim))
            return false;
        printLoadEcho(sim, out);
        readTerrain(sim);
        return true;
    }
    const ScenarioReading scenario = readScenario(sim, scenarioAdvice(request.folder).c_str(), out);
    const TerrainReading terrain = readTerrain(sim);
    warnFindings(checkScenario(sim, scenario, terrain), request.folder);
    return true;
}

int main(int argc, char** argv)
{
    const StartRequest request = parseStartArguments(argc, argv);
    if (request.action != StartAction::Fly && request.action != StartAction::Check &&
        request.action != StartAction::Watch)
        return answerWithoutWindow(request);
    // The tapes and the frames are named relative to where the program was
    // started.
    const int status = prepareTapes(request);
    if (status >= 0)
        return status;
    const bool recording = !request.recordTape.empty();
    const bool watching = request.action == StartAction::Watch;
    // The scenario's files are read as if the program had been started there.
    if (!watching && !request.folder.empty() && chdir(request.folder.c_str()) != 0)
        return refuse("nao foi possivel entrar na pasta \"" + request.folder + "\"");
    if (request.action == StartAction::Check)
        return runScenarioCheck(sim, request.folder, stdout);
    // A replay's console is digested too, for its checkpoints.
    if (recording || watching)
        openConsole(recordedConsole, stdout);
    if (!readTheScenario(request, recording || watching ? recordedConsole.file : stdout))
        return 2;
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
    const CameraView firstView = computeCamera(sim);
    setNextView(firstView);
    if (watching) {
        startPlayer(player, playedTape, sim, recordedConsole, firstView);
        player.speed = request.speed;
        player.recorder = recording ? &recorder : nullptr;
        replayOn(player, request.replayTape.c_str(), request.framesFolder.empty() ? nullptr : &film);
    }
    buildSceneLists(sim, depthBufferBits());
    registerCallbacks();
    glutMainLoop();
    return 0;
}
