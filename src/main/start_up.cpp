#include "main/start_up.h"

#include <sys/stat.h>
#include <unistd.h>

#include "controls/controls.h"
#include "main/program.h"
#include "main/scenario_check.h"
#include "messages/messages.h"
#include "scenario/scenario.h"
#include "scenario/terrain.h"
#include "tape/tape_file.h"

namespace {

int refuse(const std::string& problem)
{
    printError("%s", problem.c_str());
    return 2;
}

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat first, second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

int answerAtOnce(const StartRequest& request)
{
    switch (request.action) {
    case StartAction::Help: printUsage(stdout); return 0;
    case StartAction::Version: printVersion(stdout); return 0;
    default: return refuse(request.problem);
    }
}

// Before the folder changes: the tape to replay read, the one to record
// created, the frames' folder made. Returns the exit status, or -1 to go on.
int prepareFiles(const StartRequest& request, Run& run)
{
    std::string reason;
    if (run.plan.readsTape && !loadTape(request.replayTape, run.tape, reason))
        return refuse(reason);
    if (run.plan.readsTape && run.plan.records && sameFile(request.recordTape, request.replayTape))
        return refuse("a fita \"" + request.recordTape + "\" e a que se reproduz: grave em outra");
    if (run.plan.records && !createTape(run.recorder, request.recordTape.c_str(), request.force, reason))
        return refuse("nao foi possivel criar a fita \"" + request.recordTape + "\": " + reason);
    run.filmed = !request.framesFolder.empty() && run.openFrames;
    if (run.filmed && !run.openFrames(run.film, request.framesFolder, request.force, reason))
        return refuse("nao foi possivel gravar os quadros em \"" + request.framesFolder + "\": " + reason);
    return -1;
}

// Whether input.txt and the terrain file that `s` names are those the tape
// was recorded with; if not, the file that differs, for the message.
bool sameScenario(const Tape& tape, const SimState& s, std::string& differingFile)
{
    if (fileDigest(SCENARIO_FILE) != tape.scenarioDigest)
        differingFile = SCENARIO_FILE;
    else if (fileDigest(s.arquivoTerreno) != tape.terrainDigest)
        differingFile = s.arquivoTerreno;
    return differingFile.empty();
}

// The scenario, its echo and its checks: flown as it is, or the one the
// replayed tape was recorded with, which must be made of the same files.
int readTheScenario(const StartRequest& request, const Run& run, SimState& s, FILE* console)
{
    if (!run.plan.readsTape) {
        const ScenarioReading scenario = readScenario(s, scenarioAdvice(request.folder).c_str(), console);
        const TerrainReading terrain = readTerrain(s);
        warnFindings(checkScenario(s, scenario, terrain), request.folder);
        return -1;
    }
    readScenarioFile(s);
    std::string differing;
    if (!sameScenario(run.tape, s, differing) && !request.force)
        return refuse("\"" + differing + "\" nao e o arquivo com que a fita foi gravada (o resumo difere); " +
                      "--force reproduz assim mesmo");
    printLoadEcho(s, console);
    readTerrain(s);
    return -1;
}

// The flight, ready for its first event: the console it prints to (digested
// when a tape is recorded or replayed), the scenario, the window's size, the
// first frame's view (the cockpit of aircraft 0 at its loaded position), the
// recorder and the player.
int startTheFlight(const StartRequest& request, Run& run, Flight& flight)
{
    const RunPlan& plan = run.plan;
    if (plan.records || plan.readsTape) {
        openConsole(flight.digested, plan.prints ? stdout : nullptr);
        flight.console = flight.digested.file;
    }
    SimState& s = flight.state;
    const int status = readTheScenario(request, run, s, flight.console);
    if (status >= 0)
        return status;
    keepWindowSize(s, WINDOW_WIDTH, WINDOW_HEIGHT);
    flight.nextView = computeCamera(s);
    if (plan.records) {
        startTape(run.recorder, flight.digested, s, fileDigest(SCENARIO_FILE), fileDigest(s.arquivoTerreno));
        flight.recorder = &run.recorder;
    }
    if (plan.readsTape) {
        startPlayer(run.player, run.tape, request.replayTape, WINDOW_WIDTH, WINDOW_HEIGHT);
        run.player.speed = request.speed;
        flight.player = &run.player;
        flight.shown = s;
        flight.shownView = flight.nextView;
    }
    return -1;
}

// --replay without a window: plays the whole tape; with --verify prints only
// "reproduz" or where the flight differs. The exit status: 0, or 1 when a
// checkpoint differs.
int replayWithoutWindow(const StartRequest& request, Run& run, Flight& flight)
{
    playTapeToEnd(flight, request.verify);
    std::fflush(flight.console);
    const ReplayFinding& finding = flight.verifier.finding;
    warnTapeEnd(run.tape, request.replayTape, request.verify ? nullptr : &finding);
    if (request.verify)
        printFinding(finding, stdout);
    return finding.reproduces ? 0 : 1;
}

}  // namespace

RunPlan planRun(const StartRequest& request)
{
    const StartAction a = request.action;
    RunPlan plan{};
    plan.answeredAtOnce = a != StartAction::Fly && a != StartAction::Check && a != StartAction::Replay &&
                          a != StartAction::Watch;
    plan.checksOnly = a == StartAction::Check;
    plan.readsTape = a == StartAction::Replay || a == StartAction::Watch;
    plan.opensWindow = a == StartAction::Fly || a == StartAction::Watch;
    plan.records = !request.recordTape.empty() && plan.opensWindow;
    plan.prints = !(a == StartAction::Replay && request.verify);
    return plan;
}

int startRun(const StartRequest& request, Run& run, Flight& flight)
{
    run.plan = planRun(request);
    if (run.plan.answeredAtOnce)
        return answerAtOnce(request);
    int status = prepareFiles(request, run);
    if (status >= 0)
        return status;
    // The scenario's files are read as if the program had been started there.
    if (!request.folder.empty() && chdir(request.folder.c_str()) != 0)
        return refuse("nao foi possivel entrar na pasta \"" + request.folder + "\"");
    if (run.plan.checksOnly)
        return runScenarioCheck(flight.state, request.folder, stdout);
    status = startTheFlight(request, run, flight);
    if (status >= 0)
        return status;
    return run.plan.opensWindow ? -1 : replayWithoutWindow(request, run, flight);
}

void endFlight(Flight& flight)
{
    if (flight.recorder)
        endTape(*flight.recorder, flight.state);
    flight.recorder = nullptr;
}
