/*
 * Replays a batch of tapes against one scenario, prints a line for each and a closing count, and
 * turns the worst outcome into the exit status. prepareReview runs first and settles the paths and
 * CSV names; runReview then reads the scenario, opens the telemetry folder and has sideBySide call
 * reviewTape for each tape. The calls share the scenario as const and each writes its own slot of
 * the results. startTapeReplay sets up the flight for these replays.
 */
#include "review/review.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "files/whole_file.h"
#include "controls/controls.h"
#include "main/end_signals.h"
#include "main/flight.h"
#include "main/program.h"
#include "main/start_up.h"
#include "messages/messages.h"
#include "paths/paths.h"
#include "review/side_by_side.h"
#include "review/telemetry.h"
#include "scenario/scenario.h"
#include "scenario/terrain.h"
#include "tape/film.h"
#include "tape/tape_file.h"

namespace {

// What one tape came to: its line, after its name, and its outcome.
struct TapeResult {
    std::string line;
    ReviewOutcome outcome;
};

// What every tape's replay starts from: the scenario as read, and the
// digests of its files.
struct ReviewScenario {
    SimState loaded{};
    std::uint64_t scenarioDigest = 0, terrainDigest = 0;
    std::string terrainFile;
    bool force = false;
};

// The words of the last line, as the outcomes are counted and named.
const char* const OUTCOME_COUNTED[] = {"reproduzem", "sem a linha fim", "diferem", "recusadas", "nao gravadas"};
// Both arrays are indexed by the value of a ReviewOutcome, so their words must stay in the order
// of its enumerators.
const char* const OUTCOME_NAMED[] = {"reproduz", "sem a linha fim", "difere", "recusada", "nao gravada"};

TapeResult refused(const std::string& why) { return {"recusada: " + why, ReviewOutcome::Refused}; }

// realpath follows links but fails on a path that does not exist; such a path is only made
// absolute, so a missing tape still keeps its entry and gets its own line.
std::string resolved(const std::string& path)
{
    char real[PATH_MAX];
    return realpath(path.c_str(), real) ? std::string(real) : absolutePath(path);
}

// Where each tape's CSV goes, and the tapes refused for their CSV: a name
// that two tapes would write, or that is one of the tapes.
void placeCsvFiles(Review& review, const std::string& shownFolder)
{
    // Device and inode together identify a file whatever path leads to it, so a CSV name that is a
    // link to a tape is caught as well.
    std::set<std::pair<dev_t, ino_t>> tapeFiles;
    struct stat info;
    for (const ReviewTape& tape : review.tapes)
        if (stat(tape.path.c_str(), &info) == 0)
            tapeFiles.insert({info.st_dev, info.st_ino});
    std::map<std::string, std::string> firstWriter;
    for (ReviewTape& tape : review.tapes) {
        tape.csv = review.csvFolder + "/" + csvNameFor(tape.named);
        // The root folder is the one that already ends in a slash: "/" gives "/a.csv", not
        // "//a.csv", and "out" gives "out/a.csv".
        tape.csvShown = (shownFolder == "/" ? "" : shownFolder) + "/" + csvNameFor(tape.named);
        const std::string shown = "\"" + escapedText(tape.csvShown) + "\"";
        // emplace leaves an existing entry as it is, so the first tape keeps the name and the
        // later ones are refused: of x/a.fita and y/a.fita, both meant for a.csv, the second is
        // refused with the first one's name in its message.
        const auto taken = firstWriter.emplace(tape.csv, tape.named);
        if (!taken.second)
            tape.refusal = "a telemetria " + shown + " seria tambem a da fita \"" + escapedText(taken.first->second) +
                           "\"";
        else if (stat(tape.csv.c_str(), &info) == 0 && tapeFiles.count({info.st_dev, info.st_ino}))
            tape.refusal = "a telemetria " + shown + " e uma das fitas: grave em outra pasta";
    }
}

// The first of the tape's recorded files that is not the scenario's, or "".
std::string differingFile(const Tape& tape, const ReviewScenario& scenario)
{
    if (tape.scenarioDigest != scenario.scenarioDigest)
        return SCENARIO_FILE;
    return tape.terrainDigest != scenario.terrainDigest ? scenario.terrainFile : "";
}

// A verdict other than Reproduces or Cut counts as a difference.
ReviewOutcome outcomeOf(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Reproduces: return ReviewOutcome::Reproduces;
    case Verdict::Cut: return ReviewOutcome::Cut;
    default: return ReviewOutcome::Differs;
    }
}

// One tape, on a thread of its own: read, replayed (to the end when it is
// exported, else to its first difference), its CSV put in place.
TapeResult reviewTape(const ReviewTape& named, const ReviewScenario& scenario)
{
    if (!named.refusal.empty())
        return refused(named.refusal);
    auto tape = std::make_unique<Tape>();
    std::string problem;
    if (!loadTape(named.path, *tape, problem, named.named))
        return refused(problem);
    // force waives only this comparison of digests; the check that the CSV would not overwrite a
    // scenario file still applies.
    const std::string differing = scenario.force ? "" : differingFile(*tape, scenario);
    const std::string overwritten = named.csv.empty() ? "" : scenarioFileAt(named.csv, scenario.loaded);
    if (!overwritten.empty())
        return refused("a telemetria \"" + escapedText(named.csvShown) + "\" e o arquivo \"" + escapedText(overwritten) +
                       "\" do cenario: grave em outra pasta");
    if (!differing.empty())
        return refused(otherScenarioProblem(differing));
    // The refusals that need no writing come before this, so a tape refused by them has begun no
    // CSV.
    WholeFile csv;
    if (!named.csv.empty() && !(problem = beginWholeFile(csv, named.csv)).empty())
        return refused("a telemetria nao pode ser gravada: " + problem);
    // On the heap, so that the size of a flight does not weigh on a worker thread's stack.
    auto flight = std::make_unique<Flight>();
    TapePlayer player;
    startTapeReplay(*flight, player, *tape, named.named, scenario.loaded);
    Telemetry telemetry{};
    const EventWatcher watcher = csv.out ? telemetryWatcher(telemetry, csv.out) : nullptr;
    playTapeToEnd(*flight, !csv.out, watcher);
    std::fclose(flight->digested.file);
    if (caughtEndSignal()) {
        // An interrupted replay gives no verdict and its CSV is dropped, not put in place. The
        // empty line is not printed, since the report in runReview checks the same signal. This
        // also runs when no CSV was begun, with `csv` as it was constructed.
        abandonWholeFile(csv);
        return {"", ReviewOutcome::Refused};
    }
    Verdict verdict;
    // verdictLine sets `verdict` and outcomeOf reads it; the braces guarantee that the two run
    // from left to right, which the arguments of an ordinary call would not.
    TapeResult result{verdictLine(*tape, flight->verifier, verdict), outcomeOf(verdict)};
    problem = csv.temporary.empty() ? "" : placeWholeFile(csv);
    // A CSV that cannot be placed replaces the outcome but not the verdict's words, which stay at
    // the front of the line.
    if (!problem.empty())
        result = {result.line + "; a telemetria nao foi gravada: " + problem, ReviewOutcome::NotWritten};
    return result;
}

// The scenario the tapes were recorded with, read once. Returns what stops
// the run, or "".
std::string readReviewScenario(ReviewScenario& scenario, bool force)
{
    SimState& s = scenario.loaded;
    const ScenarioReading reading = readScenarioFile(s);
    // Under force a scenario file that did not open is no obstacle, and the run goes on with the
    // state as the reading left it.
    if (!reading.opened && !force) {
        char here[PATH_MAX];
        return std::string("nao ha ") + SCENARIO_FILE + " em \"" + escapedText(getcwd(here, sizeof here) ? here : ".") +
               "\", a pasta procurada: de a pasta do cenario com que as fitas foram gravadas (flightsim --verify " +
               "FITA... PASTA)";
    }
    readTerrain(s);
    // The digests are taken once here, and each tape's recorded ones are compared with them.
    scenario.scenarioDigest = fileDigest(SCENARIO_FILE);
    scenario.terrainDigest = fileDigest(s.arquivoTerreno);
    scenario.terrainFile = s.arquivoTerreno;
    scenario.force = force;
    return "";
}

// The largest value wins, so the enumerators must run from best to worst: one tape that reproduces
// (0) and one that is cut (1) give Cut. An empty list gives value 0.
ReviewOutcome worstOutcome(const std::vector<TapeResult>& results)
{
    int worst = 0;
    for (const TapeResult& result : results)
        worst = std::max(worst, int(result.outcome));
    return ReviewOutcome(worst);
}

// The last line: how many tapes came to each outcome, and the worst.
std::string lastLine(const std::vector<TapeResult>& results)
{
    // One count for each outcome; a new enumerator needs a larger array here, a longer loop below
    // and a word in both tables.
    size_t counts[5] = {};
    for (const TapeResult& result : results)
        ++counts[int(result.outcome)];
    const ReviewOutcome worst = worstOutcome(results);
    std::string line = std::to_string(results.size()) + (results.size() == 1 ? " fita:" : " fitas:");
    // Outcomes with no tape are left out, and the colon at the end of the line tells the first one
    // written from the rest: "3 fitas: reproduzem 2, diferem 1".
    for (int k = 0; k < 5; ++k)
        if (counts[k] > 0)
            line += std::string(line.back() == ':' ? " " : ", ") + OUTCOME_COUNTED[k] + " " + std::to_string(counts[k]);
    return line + "; a pior: " + OUTCOME_NAMED[int(worst)] + " (status " + std::to_string(reviewStatus(worst)) + ")";
}

}  // namespace

// Brings a new flight to the point where its tape can play. The console is opened first because
// the load echo prints to it, and the state is filled before the window size and the first view
// are worked out from it. The flight keeps only the address of `player`, which must therefore
// outlive the playing, and the caller closes flight.digested.file.
void startTapeReplay(Flight& flight, TapePlayer& player, const Tape& tape, const std::string& name,
                     const SimState& loaded)
{
    openConsole(flight.digested, nullptr);
    flight.console = flight.digested.file;
    flight.state = loaded;
    printLoadEcho(flight.state, flight.console);
    std::fflush(flight.console);
    keepWindowSize(flight.state, WINDOW_WIDTH, WINDOW_HEIGHT);
    flight.nextView = computeCamera(flight.state);
    startPlayer(player, tape, name, WINDOW_WIDTH, WINDOW_HEIGHT);
    flight.player = &player;
}

// Refused and NotWritten share status 2, which runReview also returns when it cannot start.
int reviewStatus(ReviewOutcome outcome)
{
    switch (outcome) {
    case ReviewOutcome::Reproduces: return 0;
    case ReviewOutcome::Cut: return STATUS_TAPE_CUT;
    case ReviewOutcome::Differs: return STATUS_DIFFERS;
    default: return 2;
    }
}

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
// "x/a.fita" becomes "a.csv" and "a.txt" becomes "a.txt.csv"; a bare ".fita" has nothing before
// its extension and becomes ".fita.csv".
std::string csvNameFor(const std::string& tapePath)
{
    std::string name = tapePath.substr(tapePath.find_last_of('/') + 1);
    const std::string extension = ".fita";
    if (name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        name.resize(name.size() - extension.size());
    return name + ".csv";
}

std::string prepareReview(const StartRequest& request, Review& review)
{
    for (const std::string& named : request.tapes)
        review.tapes.push_back({named, resolved(named), "", "", ""});
    if (!request.telemetryGiven)
        return "";
    std::string named = request.telemetry;
    // Trailing slashes go, so "out//" becomes "out", but a lone "/" stays, as it names the root.
    while (named.size() > 1 && named.back() == '/')
        named.pop_back();
    Film folder;  // checked as the folder of a film is: new or empty, unless --force
    std::string reason;
    if (!checkFilm(folder, named, request.force, reason))
        return "nao foi possivel gravar a telemetria em \"" + escapedText(request.telemetry) + "\": " + reason;
    // realpath cannot resolve a folder that is still to be made, so the path that checkFilm stored
    // is used for it.
    review.csvFolder = folder.toMake ? folder.folder : resolved(named);
    review.csvFolderToMake = folder.toMake;
    // Needs the resolved tape paths and csvFolder, so it comes after both are set.
    placeCsvFiles(review, named);
    return "";
}

int runReview(const StartRequest& request, Review& review)
{
    ReviewScenario scenario;
    std::string problem = readReviewScenario(scenario, request.force);
    Film folder;
    folder.folder = review.csvFolder;
    folder.toMake = review.csvFolderToMake;
    // The folder is opened only once the scenario has been read, so a run stopped by a missing
    // scenario makes no folder. Without telemetry openFilm is still called, with an empty folder
    // name.
    if (problem.empty() && !openFilm(folder, problem))
        problem = "nao foi possivel gravar a telemetria em \"" + escapedText(request.telemetry) + "\": " + problem;
    if (!problem.empty()) {
        printError("%s", problem.c_str());
        return 2;
    }
    // Sized before the work starts, so that no element moves while workers write theirs.
    std::vector<TapeResult> results(review.tapes.size());
    const auto work = [&](size_t k) { results[k] = reviewTape(review.tapes[k], scenario); };
    const auto report = [&](size_t k) {
        if (!caughtEndSignal())
            std::printf("%s: %s\n", escapedText(review.tapes[k].named).c_str(), results[k].line.c_str());
        // Flushed after each tape, so that a reader at the end of a pipe gets the lines as they
        // come.
        std::fflush(stdout);
    };
    sideBySide(review.tapes.size(), workersOnThisMachine(), work, report);
    // After an end signal the results may be incomplete, so no closing line is printed and the
    // signal's own status is returned.
    if (caughtEndSignal())
        return endSignalStatus();
    std::printf("%s\n", lastLine(results).c_str());
    return reviewStatus(worstOutcome(results));
}
