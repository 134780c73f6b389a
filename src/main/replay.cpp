/*
 * Plays a tape back into a simulation and checks that it gives the recorded results. startPlayer
 * ties a TapePlayer to a tape, a state and a console; then playTimerTick plays a share for each
 * timer tick, or playToEnd plays everything at once. Both step through playOne, which moves the
 * position held in event and playedOfRun and compares digests at checkpoints. The command line's
 * path reads the tape, enters the scenario's folder, checks the files' digests and then calls
 * replayTape.
 */
#include "main/replay.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "controls/controls.h"
#include "main/command_line.h"
#include "main/program.h"
#include "main/run_control.h"
#include "messages/messages.h"
#include "scenario/scenario.h"
#include "scenario/terrain.h"
#include "tape/console.h"

namespace {

// A match moves the start of the suspect stretch forward; the first mismatch closes it. If the
// checkpoint at frame 200 matches and the one at 300 differs, the finding says 200 to 300.
void compare(TapePlayer& player, const Checkpoint& recorded, int line)
{
    const bool console = consoleDigest(*player.console) == recorded.console;
    const bool naves = navesDigest(*player.s) == recorded.naves;
    if (console && naves) {
        player.checkedFrames = recorded.frames;
        player.checkedLine = line;
        return;
    }
    // Only the first difference is kept, because later ones may simply follow from it.
    if (!player.finding.reproduces)
        return;
    player.finding = {false, player.checkedFrames, recorded.frames, player.checkedLine, line,
                      !console && !naves ? "o console e as naves" : !console ? "o console" : "as naves"};
}

void playTick(TapePlayer& player)
{
    const bool draws = runTick(*player.s, player.console->file);
    if (player.recorder)
        recordTick(*player.recorder, *player.s);
    if (draws && player.window.naveListChanged)
        player.window.naveListChanged(*player.s);
}

void playFrame(TapePlayer& player, bool drawn)
{
    if (drawn && player.window.showFrame)
        player.window.showFrame(*player.s, player.view);
    // Also done for a frame that is not drawn, or the state would fall behind the recording. The
    // view returned is for the next frame.
    player.view = advanceFrame(*player.s);
    if (player.recorder)
        recordFrame(*player.recorder, *player.s);
}

void record(TapePlayer& player, const TapeEvent& event)
{
    const int* v = event.value;
    if (player.recorder)
        recordEvent(*player.recorder, *player.s, event.kind, v[0], v[1], v[2], v[3]);
}

bool isRun(const TapeEvent& event)
{
    return event.kind == TapeEventKind::Tick || event.kind == TapeEventKind::Frame ||
           event.kind == TapeEventKind::TickFrame;
}

bool hasTick(const TapeEvent& event)
{
    return event.kind == TapeEventKind::Tick || event.kind == TapeEventKind::TickFrame;
}

// A taped size the window must be made: one the window can take (not zero)
// that differs from the one the replay last asked for.
bool needsResize(const TapePlayer& player, const TapeEvent& event)
{
    const int* v = event.value;
    return event.kind == TapeEventKind::Window && v[0] > 0 && v[1] > 0 &&
           (v[0] != player.askedWidth || v[1] != player.askedHeight);
}

void playWindowSize(TapePlayer& player, const TapeEvent& event)
{
    const int width = event.value[0], height = event.value[1];
    // Worked out before askedWidth and askedHeight change below, since needsResize compares
    // against them. A window that already has the size is not asked again.
    const bool resize = needsResize(player, event) && (width != player.liveWidth || height != player.liveHeight);
    if (needsResize(player, event)) {
        player.askedWidth = width;
        player.askedHeight = height;
    }
    keepWindowSize(*player.s, width, height);
    record(player, event);
    if (player.window.windowSized)
        player.window.windowSized(width, height, resize);
    // 1 starts the wait for the window and 0 means no wait; waitingForWindow counts up from here.
    player.waitedTicks = resize ? 1 : 0;
}

// One event of the tape, or one of its run, handed to the core as its
// callback did; `drawn` says whether a frame's picture is drawn.
void playOne(TapePlayer& player, bool drawn)
{
    // The caller must have checked that the player is not finished, as the index is not tested
    // here.
    const TapeEvent& event = player.tape->events[player.event];
    SimState& s = *player.s;
    const int* v = event.value;
    switch (event.kind) {
    case TapeEventKind::Tick: playTick(player); break;
    case TapeEventKind::Frame: playFrame(player, drawn); break;
    case TapeEventKind::TickFrame:
        playTick(player);
        playFrame(player, drawn);
        break;
    case TapeEventKind::Key:
        // The q that ended the recording ends the tape, not the replay.
        if (isQuit(event)) {
            player.finished = true;
            return;
        }
        record(player, event);
        applyKey(s, static_cast<unsigned char>(v[0]));
        break;
    case TapeEventKind::Button:
        applyMouseButton(s, v[0], v[1], player.console->file);
        record(player, event);
        break;
    case TapeEventKind::Pointer:
        applyPointer(s, v[0], v[1]);
        record(player, event);
        break;
    case TapeEventKind::Window: playWindowSize(player, event); break;
    case TapeEventKind::Checkpoint: compare(player, event.checkpoint, event.line); break;
    case TapeEventKind::TakeOver: record(player, event); break;
    }
    // A single event is left at once, a run only after its last step: a run of 3 ticks takes three
    // calls, with playedOfRun going 1, 2 and then back to 0.
    if (!isRun(event) || ++player.playedOfRun == event.count) {
        ++player.event;
        player.playedOfRun = 0;
    }
    if (player.event == player.tape->events.size())
        player.finished = true;
}

// Whether another frame is played, after the event or run step being
// played now, before this timer tick's `ticksLeft` taped ticks are: scans the
// tape ahead without playing it.
bool frameFollows(const TapePlayer& player, int ticksLeft)
{
    const std::vector<TapeEvent>& events = player.tape->events;
    size_t event = player.event;
    // The step being played counts as done, so the scan starts with what comes after it.
    long long played = player.playedOfRun + 1;
    if (!isRun(events[event]) || played == events[event].count)
        ++event, played = 0;
    for (; ticksLeft > 0 && event < events.size(); ++event, played = 0) {
        const TapeEvent& next = events[event];
        if (next.kind == TapeEventKind::Frame || next.kind == TapeEventKind::TickFrame)
            return true;
        // Only the unplayed part of a run uses up ticks. With 4 ticks left and 7 of 10 played, 3
        // are taken and 1 remains to reach a frame beyond.
        if (next.kind == TapeEventKind::Tick)
            ticksLeft -= int(std::min<long long>(ticksLeft, next.count - played));
        // Playback stops at a quit or at a wait for the window, so a frame beyond it does not come
        // in this timer tick.
        if (isQuit(next) || needsResize(player, next))
            return false;
    }
    return false;
}

void compareAtTheEnd(TapePlayer& player)
{
    if (player.tape->ended && player.finding.reproduces)
        compare(player, player.tape->end, player.tape->lastLine);
}

// Holds the tape until the window reports the size asked for, so that frames are not drawn at the
// wrong one. The wait is bounded, since a window manager may refuse the size.
bool waitingForWindow(TapePlayer& player)
{
    if (player.waitedTicks == 0)
        return false;
    if (player.liveWidth == player.askedWidth && player.liveHeight == player.askedHeight) {
        player.waitedTicks = 0;
        return false;
    }
    // The count begins at 1: were the limit 3, two timer ticks would wait and the third would warn
    // and go on.
    if (++player.waitedTicks <= MAX_WINDOW_WAIT_TICKS)
        return true;
    printWarning("a janela nao tomou o tamanho gravado %d x %d (esta com %d x %d): os quadros seguintes podem diferir "
         "dos gravados",
         player.askedWidth, player.askedHeight, player.liveWidth, player.liveHeight);
    player.waitedTicks = 0;
    return false;
}

}  // namespace

void startPlayer(TapePlayer& player, const Tape& tape, SimState& s, Console& console, const CameraView& firstView)
{
    player.tape = &tape;
    player.s = &s;
    player.console = &console;
    player.view = firstView;
    // Live and asked sizes begin equal to the program's fixed window size, so a taped event of
    // that same size asks for no resize.
    player.liveWidth = player.askedWidth = WINDOW_WIDTH;
    player.liveHeight = player.askedHeight = WINDOW_HEIGHT;
    player.finished = tape.events.empty();
}

// Returns true just once, on the timer tick that finishes the tape; endReported keeps later calls
// from doing anything.
bool playTimerTick(TapePlayer& player)
{
    if (player.endReported || waitingForWindow(player))
        return false;
    // The fraction is carried over. From nothing owed, speed 0.25 plays one taped tick on every
    // fourth call, and 2.5 plays 2, then 3.
    player.owedTicks += player.speed;
    int ticks = int(player.owedTicks);
    player.owedTicks -= ticks;
    // Events without a tick cost nothing, so they are played along with the ticks around them.
    // Ticks left over when a wait begins are dropped.
    while (ticks > 0 && !player.finished && player.waitedTicks == 0) {
        const TapeEvent& event = player.tape->events[player.event];
        const int ticksAfter = ticks - (hasTick(event) ? 1 : 0);
        // Above normal speed only the last frame of this timer tick is drawn. At speed 4, with a
        // frame after each tick, the first three are skipped and the fourth is shown.
        const bool drawn = player.speed <= 1 || !(ticksAfter > 0 && frameFollows(player, ticksAfter));
        playOne(player, drawn);
        ticks = ticksAfter;
    }
    if (!player.finished)
        return false;
    compareAtTheEnd(player);
    player.endReported = true;
    return true;
}

// Does not look at waitedTicks, so a taped window size never holds this path up, and every frame
// counts as drawn.
void playToEnd(TapePlayer& player, bool stopAtDifference)
{
    while (!player.finished && !(stopAtDifference && !player.finding.reproduces))
        playOne(player, true);
    compareAtTheEnd(player);
}

// The scenario must already be in s. The start-up steps keep the program's order, because the load
// echo goes to the same console whose digest the checkpoints test.
ReplayFinding replayTape(const Tape& tape, SimState& s, FILE* out, bool stopAtDifference)
{
    Console console;
    openConsole(console, out);
    // The rest of the start-up of the program with a window, without it.
    printLoadEcho(s, console.file);
    readTerrain(s);
    keepWindowSize(s, WINDOW_WIDTH, WINDOW_HEIGHT);
    TapePlayer player;
    startPlayer(player, tape, s, console, computeCamera(s));
    playToEnd(player, stopAtDifference);
    // Closed only now, as the comparisons inside playToEnd, the one at the end included, still
    // need the console.
    std::fclose(console.file);
    return player.finding;
}

void noteLiveWindowSize(TapePlayer& player, int width, int height)
{
    player.liveWidth = width;
    player.liveHeight = height;
}

void takeOver(TapePlayer& player)
{
    // Both flags are set so that playTimerTick returns at once from now on and reports no end for
    // a tape that was left early.
    player.finished = player.endReported = true;
    if (player.recorder)
        recordEvent(*player.recorder, *player.s, TapeEventKind::TakeOver, 0);
}

bool isTakeOverKey(unsigned char key) { return key == TAKE_OVER_KEY || key == 'T'; }

void endOfReplay(const TapePlayer& player, const char* path)
{
    printWarning("a fita \"%s\" acabou: a janela fica como a fita a deixou; q sai, t assume os controles e o voo segue "
         "ao vivo",
         path);
    warnTapeEnd(*player.tape, path, &player.finding);
}

void warnTapeEnd(const Tape& tape, const char* path, const ReplayFinding* finding)
{
    if (!tape.ended)
        printWarning("a fita \"%s\" termina sem a linha fim (a gravacao foi interrompida): reproduzida ate a linha %d",
             path, tape.lastLine);
    if (finding && !finding->reproduces)
        printWarning("a reproducao difere da gravacao nos quadros %lld a %lld (linhas %d a %d da fita): %s",
             finding->fromFrame, finding->toFrame, finding->fromLine, finding->toLine, finding->what.c_str());
}

// Expects differingFile to be empty on entry, since the result is read from it. The scenario file
// is tested first and is the only one named when both differ.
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
        reason = reasonFor(errno);
        return false;
    }
    char buffer[65536];
    // Appends to text without clearing it. A file of 100000 bytes arrives as 65536 and then 34464,
    // and the next read of 0 ends the loop.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, got);
    std::fclose(file);
    return true;
}

namespace {

// Returns false so that a caller can print the reason and fail in one statement.
bool refuse(const std::string& problem)
{
    printError("%s", problem.c_str());
    return false;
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

// Must run before enterScenarioOfTape, whose chdir would change what a relative tape path means.
bool readTapeToReplay(const StartRequest& request, Tape& tape)
{
    std::string text, reason;
    if (!readWholeFile(request.replayTape.c_str(), text, reason))
        return refuse("nao foi possivel ler a fita \"" + request.replayTape + "\": " + reason);
    if (!readTape(text, tape, reason))
        return refuse(request.replayTape + ":" + reason);
    return true;
}

bool enterScenarioOfTape(const StartRequest& request, const Tape& tape, SimState& s)
{
    if (!request.folder.empty() && chdir(request.folder.c_str()) != 0)
        return refuse("nao foi possivel entrar na pasta \"" + request.folder + "\"");
    // Read before the comparison, which takes the terrain file's name from s. Both files are
    // looked up in the folder just entered.
    readScenarioFile(s);
    std::string differing;
    if (!sameScenario(tape, s, differing) && !request.force)
        return refuse("\"" + differing + "\" nao e o arquivo com que a fita foi gravada (o resumo difere); " +
                      "--force reproduz assim mesmo");
    return true;
}

// Gives 2 when the replay cannot start, 1 when it differs and 0 when it reproduces.
int replayFromCommandLine(const StartRequest& request, SimState& s)
{
    Tape tape;
    if (!readTapeToReplay(request, tape) || !enterScenarioOfTape(request, tape, s))
        return 2;
    // With --verify the console gets no output stream and the replay stops at the first
    // difference; otherwise it prints to stdout and plays the whole tape.
    const ReplayFinding finding = replayTape(tape, s, request.verify ? nullptr : stdout, request.verify);
    // The finding is withheld under --verify because reportFinding prints it below; a missing end
    // line is still warned about.
    warnTapeEnd(tape, request.replayTape.c_str(), request.verify ? nullptr : &finding);
    if (request.verify)
        reportFinding(finding, stdout);
    return finding.reproduces ? 0 : 1;
}
