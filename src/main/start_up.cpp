#include "main/start_up.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "controls/controls.h"
#include "main/advice.h"
#include "main/end_signals.h"
#include "main/program.h"
#include "main/scenario_check.h"
#include "messages/files.h"
#include "messages/messages.h"
#include "paths/paths.h"
#include "review/review.h"
#include "review/telemetry.h"
#include "scenario/input_file.h"
#include "scenario/scenario.h"
#include "scenario/terrain.h"
#include "tape/tape_file.h"

namespace {

int refuse(const std::string& problem)
{
    printError("%s", problem.c_str());
    return 2;
}

int refuseIfAny(const std::string& problem) { return problem.empty() ? -1 : refuse(problem); }

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat first, second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// `path` from the root, through the real folders: the file itself need not
// exist; "" when its folder does not.
std::string fullPath(const std::string& path)
{
    char real[PATH_MAX];
    if (!realpath(parentFolder(path).c_str(), real))
        return "";
    return std::string(real) + (std::string(real) == "/" ? "" : "/") + path.substr(path.rfind('/') + 1);
}

std::string workingFolder()
{
    char here[PATH_MAX];
    return getcwd(here, sizeof here) ? here : ".";
}

int answerAtOnce(const StartRequest& request)
{
    switch (request.action) {
    case StartAction::Help: printUsage(stdout); return 0;
    case StartAction::Version: printVersion(stdout); return 0;
    default: return refuse(request.problem);
    }
}

// Why --telemetry FILE cannot be written, before anything is made, or "": a
// name that is no regular file, the tape replayed, or a file there without
// --force.
std::string telemetryRefusal(const StartRequest& request)
{
    const std::string& named = request.telemetry;
    if (named.empty())
        return "o nome do arquivo esta vazio";
    const std::string kind = notRegularFile(named.c_str());
    if (!kind.empty())
        return kind;
    if (sameFile(named, request.replayTape))
        return "e a fita que se reproduz: grave em outro arquivo";
    struct stat info;
    return lstat(named.c_str(), &info) == 0 && !request.force ? "ja existe (use --force para substituir)" : "";
}

// --telemetry FILE, before the folder changes: the CSV's temporary file
// opened beside it. Returns what is wrong, or "".
std::string prepareTelemetry(const StartRequest& request, Run& run)
{
    const std::string why = telemetryRefusal(request);
    if (!why.empty())
        return "nao foi possivel gravar a telemetria \"" + escapedText(request.telemetry) + "\": " + why;
    const std::string problem = beginWholeFile(run.telemetry, absolutePath(request.telemetry));
    return problem.empty() ? "" : "nao foi possivel gravar a telemetria: " + problem;
}

// Before the folder changes: the tape to replay read, the one to record and
// the frames' folder checked. Returns the exit status, or -1 to go on.
int checkFiles(const StartRequest& request, Run& run)
{
    std::string reason;
    if (run.plan.readsTape && !loadTape(request.replayTape, run.tape, reason))
        return refuse(reason);
    if (run.plan.readsTape && run.plan.records && sameFile(request.recordTape, request.replayTape))
        return refuse("a fita \"" + escapedText(request.recordTape) + "\" e a que se reproduz: grave em outra");
    if (run.plan.films && !checkFilm(run.film, request.framesFolder, request.force, reason))
        return refuse("nao foi possivel gravar os quadros em \"" + escapedText(request.framesFolder) + "\": " + reason);
    if (run.plan.records && !prepareTape(run.recorder, request.recordTape, request.force, reason))
        return refuse("nao foi possivel criar a fita \"" + escapedText(request.recordTape) + "\": " + reason);
    const std::string telemetryProblem = run.plan.exportsTelemetry ? prepareTelemetry(request, run) : "";
    if (!telemetryProblem.empty())
        return refuse(telemetryProblem);
    run.recordedPath = run.plan.records ? fullPath(request.recordTape) : "";
    return -1;
}

}  // namespace

std::string scenarioFileAt(const std::string& target, const SimState& s)
{
    for (const char* file : {SCENARIO_FILE, static_cast<const char*>(s.arquivoTerreno)})
        if (file[0] && (fullPath(file) == target || sameFile(file, target)))
            return file;
    return "";
}

namespace {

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

// A replayed tape's scenario: the files it was recorded with.
int checkTheTapesScenario(const StartRequest& request, const Run& run, const ScenarioReading& scenario,
                          const SimState& s)
{
    std::string differing;
    if (sameScenario(run.tape, s, differing) || request.force)
        return -1;
    if (!scenario.opened)
        return refuse(std::string("nao ha ") + SCENARIO_FILE + " em \"" + escapedText(workingFolder()) +
                      "\", a pasta procurada: de a pasta do cenario com que a fita foi gravada (flightsim --replay " +
                      "FITA PASTA)");
    return refuse(otherScenarioProblem(differing));
}

// The scenario, its echo and its checks: flown as it is, or the one the
// replayed tape was recorded with, which must be made of the same files.
int readTheScenario(const StartRequest& request, const Run& run, SimState& s, FILE* console)
{
    const ScenarioReading scenario = readScenarioFile(s);
    const std::string recordedOver = run.plan.records ? scenarioFileAt(run.recordedPath, s) : "";
    if (!recordedOver.empty())
        return refuse("a fita \"" + escapedText(request.recordTape) + "\" e o arquivo \"" +
                      escapedText(recordedOver) + "\" do cenario: grave em outro lugar");
    const std::string exportedOver = run.plan.exportsTelemetry ? scenarioFileAt(run.telemetry.target, s) : "";
    if (!exportedOver.empty())
        return refuse("a telemetria \"" + escapedText(request.telemetry) + "\" e o arquivo \"" +
                      escapedText(exportedOver) + "\" do cenario: grave em outro lugar");
    const int status = run.plan.readsTape ? checkTheTapesScenario(request, run, scenario, s) : -1;
    if (status >= 0)
        return status;
    if (!scenario.opened && !run.plan.readsTape)
        warnUnopened(SCENARIO_FILE, "o cenario", scenario.openProblem, scenarioAdvice(request.folder).c_str());
    printLoadEcho(s, console);
    std::fflush(console);
    const TerrainReading terrain = readTerrain(s);
    if (!run.plan.readsTape)
        warnFindings(checkScenario(s, scenario, terrain), request.folder);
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
    std::string reason;
    if (plan.records && !startTape(run.recorder, flight.digested, s, fileDigest(SCENARIO_FILE),
                                   fileDigest(s.arquivoTerreno), reason))
        return refuse("nao foi possivel criar a fita \"" + escapedText(request.recordTape) + "\": " + reason);
    if (plan.records)
        flight.recorder = &run.recorder;
    if (plan.readsTape) {
        startPlayer(run.player, run.tape, request.replayTape, WINDOW_WIDTH, WINDOW_HEIGHT);
        run.player.speed = request.speed;
        flight.player = &run.player;
        flight.shown = s;
        flight.shownView = flight.nextView;
    }
    if (plan.readsTape && plan.opensWindow) {
        buildTimeline(flight, run.timeline, plan.takesTelemetry);
        flight.timeline = &run.timeline;
    }
    return -1;
}

// --verify: "reproduz", where the flight first differs, or how far a tape
// without its end line reproduces; the exit status says which.
int reportVerification(const Tape& tape, const Verifier& verifier)
{
    Verdict verdict;
    std::printf("%s\n", verdictLine(tape, verifier, verdict).c_str());
    return verdict == Verdict::Reproduces ? 0 : verdict == Verdict::Cut ? STATUS_TAPE_CUT : STATUS_DIFFERS;
}

// The CSV put in its place, or what kept it from being written.
std::string placeTelemetry(Run& run)
{
    const std::string problem = placeWholeFile(run.telemetry);
    return problem.empty() ? "" : "nao foi possivel gravar a telemetria: " + problem;
}

// --replay without a window: plays the whole tape; with --verify prints only
// the verdict, with --telemetry writes the CSV as it plays.
int replayWithoutWindow(const StartRequest& request, Run& run, Flight& flight)
{
    Telemetry telemetry{};
    const EventWatcher watcher = run.plan.exportsTelemetry ? telemetryWatcher(telemetry, run.telemetry.out) : nullptr;
    playTapeToEnd(flight, request.verify && !run.plan.exportsTelemetry, watcher);
    std::fflush(flight.console);
    if (caughtEndSignal()) {
        abandonWholeFile(run.telemetry);
        return endSignalStatus();
    }
    int status = 0;
    if (request.verify) {
        status = reportVerification(run.tape, flight.verifier);
    } else {
        warnTapeEnd(run.tape, request.replayTape, &flight.verifier.finding);
        status = flight.verifier.finding.reproduces ? 0 : STATUS_DIFFERS;
    }
    const std::string problem = run.plan.exportsTelemetry ? placeTelemetry(run) : "";
    if (problem.empty())
        return status;
    printError("%s", problem.c_str());
    return status == 0 ? statusForLostOutput(request) : status;
}

}  // namespace

RunPlan planRun(const StartRequest& request)
{
    const StartAction a = request.action;
    RunPlan plan{};
    plan.answeredAtOnce = a != StartAction::Fly && a != StartAction::Check && a != StartAction::Replay &&
                          a != StartAction::Watch && a != StartAction::Review;
    plan.checksOnly = a == StartAction::Check;
    plan.readsTape = a == StartAction::Replay || a == StartAction::Watch;
    plan.opensWindow = a == StartAction::Fly || a == StartAction::Watch;
    plan.records = plan.opensWindow && request.recordGiven;
    plan.films = a == StartAction::Watch && !request.framesFolder.empty();
    plan.exportsTelemetry = a == StartAction::Replay && request.telemetryGiven;
    plan.prints = !(a == StartAction::Replay && (request.verify || (request.telemetryGiven && !request.noWindow)));
    plan.reviews = a == StartAction::Review;
    plan.takesTelemetry = a == StartAction::Watch && REVIEWS_WATCHED_TAPES;
    return plan;
}

int statusForLostOutput(const StartRequest& request)
{
    const bool verdictIsOne = request.action == StartAction::Check || request.action == StartAction::Review ||
                              (request.action == StartAction::Replay && request.verify);
    return verdictIsOne ? 2 : STATUS_NOT_WRITTEN;
}

int startRun(const StartRequest& request, Run& run, Flight& flight)
{
    run.plan = planRun(request);
    if (run.plan.answeredAtOnce)
        return answerAtOnce(request);
    Review review;
    int status = run.plan.reviews ? refuseIfAny(prepareReview(request, review)) : checkFiles(request, run);
    // The scenario's files are read as if the program had been started there.
    if (status < 0 && !request.folder.empty() && chdir(request.folder.c_str()) != 0)
        status = refuse("nao foi possivel entrar na pasta \"" + escapedText(request.folder) + "\"");
    if (status < 0 && run.plan.checksOnly)
        return runScenarioCheck(flight.state, request.folder, stdout);
    if (status < 0 && run.plan.reviews)
        return runReview(request, review);
    if (status < 0)
        status = startTheFlight(request, run, flight);
    if (status >= 0) {
        abandonRun(run);
        return status;
    }
    return run.plan.opensWindow ? -1 : replayWithoutWindow(request, run, flight);
}

int openRunFiles(Run& run)
{
    std::string reason;
    if (run.plan.films && !openFilm(run.film, reason)) {
        abandonRun(run);
        return refuse("nao foi possivel gravar os quadros em \"" + escapedText(run.film.folder) + "\": " + reason);
    }
    if (run.plan.records && !placeTape(run.recorder, reason))
        return refuse("nao foi possivel criar a fita \"" + escapedText(run.recorder.path) + "\": " + reason);
    return -1;
}

void abandonRun(Run& run)
{
    if (run.plan.records)
        abandonTape(run.recorder);
    abandonWholeFile(run.telemetry);
}

std::string otherScenarioProblem(const std::string& differingFile)
{
    return "\"" + escapedText(differingFile) + "\" nao e o arquivo com que a fita foi gravada (o resumo difere); " +
           otherScenarioAdvice();
}

int endFlight(Flight& flight, const Run& run, int status)
{
    const bool taped = !flight.recorder || endTape(*flight.recorder, flight.state);
    flight.recorder = nullptr;
    const bool filmed = !run.plan.films || !run.film.failed;
    return status == 0 && !(taped && filmed) ? STATUS_NOT_WRITTEN : status;
}
