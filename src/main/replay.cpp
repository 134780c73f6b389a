#include "main/replay.h"

#include <unistd.h>

#include <cerrno>

#include "controls/controls.h"
#include "main/command_line.h"
#include "main/program.h"
#include "main/run_control.h"
#include "scenario/input_file.h"
#include "scenario/scenario.h"
#include "scenario/terrain.h"
#include "tape/console.h"

namespace {

struct Replay {
    SimState* s;
    Console console;
    long long checkedFrames = 0;  // at the last checkpoint that matched
    int checkedLine = 5;          // its line; at first the header's last
    ReplayFinding finding;
    bool quit = false;
};

void compare(Replay& replay, const Checkpoint& recorded, int line)
{
    const bool console = consoleDigest(replay.console) == recorded.console;
    const bool naves = navesDigest(*replay.s) == recorded.naves;
    if (console && naves) {
        replay.checkedFrames = recorded.frames;
        replay.checkedLine = line;
        return;
    }
    if (!replay.finding.reproduces)
        return;
    replay.finding = {false, replay.checkedFrames, recorded.frames, replay.checkedLine, line,
                      !console && !naves ? "o console e as naves" : !console ? "o console" : "as naves"};
}

void tickAndFrame(Replay& replay, bool tick, bool frame)
{
    if (tick)
        runTick(*replay.s, replay.console.file);
    if (frame)
        advanceFrame(*replay.s);
}

// One line of the tape, handed to the core as its callback would.
void play(Replay& replay, const TapeEvent& event)
{
    SimState& s = *replay.s;
    const int* v = event.value;
    switch (event.kind) {
    case TapeEventKind::Tick:
    case TapeEventKind::Frame:
    case TapeEventKind::TickFrame:
        for (long long k = 0; k < event.count; ++k)
            tickAndFrame(replay, event.kind != TapeEventKind::Frame, event.kind != TapeEventKind::Tick);
        break;
    case TapeEventKind::Key: replay.quit = applyKey(s, static_cast<unsigned char>(v[0])) == KeyEffect::Quit; break;
    case TapeEventKind::Button: applyMouseButton(s, v[0], v[1], replay.console.file); break;
    case TapeEventKind::Pointer: applyPointer(s, v[0], v[1]); break;
    case TapeEventKind::Window: keepWindowSize(s, v[0], v[1]); break;
    case TapeEventKind::Checkpoint: compare(replay, event.checkpoint, event.line); break;
    }
}

}  // namespace

ReplayFinding replayTape(const Tape& tape, SimState& s, FILE* out, bool stopAtDifference)
{
    Replay replay;
    replay.s = &s;
    openConsole(replay.console, out);
    // The rest of the start-up of the program with a window, without it.
    printLoadEcho(s, replay.console.file);
    readTerrain(s);
    keepWindowSize(s, WINDOW_WIDTH, WINDOW_HEIGHT);
    computeCamera(s);
    for (const TapeEvent& event : tape.events) {
        play(replay, event);
        if (replay.quit || (stopAtDifference && !replay.finding.reproduces))
            break;
    }
    if (tape.ended && replay.finding.reproduces)
        compare(replay, tape.end, tape.lastLine);
    std::fclose(replay.console.file);
    return replay.finding;
}

bool sameScenario(const Tape& tape, const SimState& s, std::string& differingFile)
{
    if (fileDigest(SCENARIO_FILE) != tape.scenarioDigest)
        differingFile = SCENARIO_FILE;
    else if (fileDigest(s.arquivoTerreno) != tape.terrainDigest)
        differingFile = s.arquivoTerreno;
    return differingFile.empty();
}

bool readWholeFile(const char* path, std::string& text, std::string& reason)
{
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        reason = describeError(errno);
        return false;
    }
    char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, got);
    std::fclose(file);
    return true;
}

namespace {

int refuse(const std::string& problem)
{
    std::fprintf(stderr, "erro: %s\n", problem.c_str());
    return 2;
}

void reportFinding(const ReplayFinding& finding, FILE* out)
{
    if (finding.reproduces)
        std::fputs("reproduz\n", out);
    else
        std::fprintf(out, "difere nos quadros %lld a %lld (linhas %d a %d da fita): %s\n", finding.fromFrame,
                     finding.toFrame, finding.fromLine, finding.toLine, finding.what.c_str());
}

}  // namespace

int replayFromCommandLine(const StartRequest& request, SimState& s)
{
    const char* path = request.replayTape.c_str();
    std::string text, reason;
    if (!readWholeFile(path, text, reason))
        return refuse("nao foi possivel ler a fita \"" + request.replayTape + "\": " + reason);
    Tape tape;
    if (!readTape(text, tape, reason))
        return refuse(request.replayTape + ":" + reason);
    if (!request.folder.empty() && chdir(request.folder.c_str()) != 0)
        return refuse("nao foi possivel entrar na pasta \"" + request.folder + "\"");
    readScenarioFile(s);
    std::string differing;
    if (!sameScenario(tape, s, differing) && !request.force)
        return refuse("\"" + differing + "\" nao e o arquivo com que a fita foi gravada (o resumo difere); " +
                      "--force reproduz assim mesmo");
    const ReplayFinding finding = replayTape(tape, s, request.verify ? nullptr : stdout, request.verify);
    if (!tape.ended)
        warn("a fita \"%s\" termina sem a linha fim (a gravacao foi interrompida): reproduzida ate a linha %d",
             path, tape.lastLine);
    if (request.verify)
        reportFinding(finding, stdout);
    else if (!finding.reproduces)
        warn("a reproducao difere da gravacao nos quadros %lld a %lld (linhas %d a %d da fita): %s",
             finding.fromFrame, finding.toFrame, finding.fromLine, finding.toLine, finding.what.c_str());
    return finding.reproduces ? 0 : 1;
}
