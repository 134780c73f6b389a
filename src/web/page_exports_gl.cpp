// What the page reads of the program besides running it.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "controls/key_help.h"
#include "controls/key_table.h"
#include "main/callbacks_gl.h"
#include "main/program.h"
#include "main/timeline.h"
#include "render/geometry.h"
#include "render/lists_gl.h"
#include "render/materials.h"
#include "render/terrain_pieces.h"
#include "review/ghosts.h"
#include "review/review.h"
#include "review/telemetry.h"
#include "scenario/scenario.h"
#include "scenario/terrain.h"
#include "tape/tape_file.h"

// The keys, the pointer, the buttons and the replay's keys, as --help lists
// them.
extern "C" const char* pageKeyHelp()
{
    static const std::string text = keyHelp();
    return text.c_str();
}

namespace {

// What a button that types the key of `action` says it does, in the page's
// words (its accessible name): printf's pattern and the step it shows.
struct ButtonWords {
    const char* pattern;
    double step;
};
ButtonWords buttonWords(KeyAction action)
{
    switch (action) {
    case KeyAction::SpeedUp: return {"velocidade +%g", VEL_STEP};
    case KeyAction::SlowDown: return {"velocidade -%g", VEL_STEP};
    case KeyAction::Stop: return {"para", 0};
    case KeyAction::RollUp: return {"rolagem +%g", ROLL_STEP};
    case KeyAction::RollDown: return {"rolagem -%g", ROLL_STEP};
    case KeyAction::RollLevel: return {"rolagem 0", 0};
    case KeyAction::NextNave: return {"próxima nave", 0};
    case KeyAction::NextCamera: return {"câmera", 0};
    case KeyAction::Overlay: return {"painel de instrumentos", 0};
    case KeyAction::Quit: return {"sai", 0};
    case KeyAction::TakeOver: return {"assume os controles da fita", 0};
    default: break;  // the player's: on the player bar, not the row
    }
    return {"", 0};
}

// The lines of the buttons, as pageKeyButtons gives them.
struct ButtonLines {
    char text[1024];
    size_t used = 0;
};

void addButton(ButtonLines& lines, unsigned char key, KeyAction action, bool whileWatching)
{
    const ButtonWords words = buttonWords(action);
    char effect[64];
    std::snprintf(effect, sizeof effect, words.pattern, words.step);
    const int added = std::snprintf(lines.text + lines.used, sizeof lines.text - lines.used, "%c\t%s\t%d\n", key, effect,
                                    whileWatching ? 1 : 0);
    if (added > 0 && lines.used + size_t(added) < sizeof lines.text)
        lines.used += size_t(added);
}

}  // namespace

// The keys of the page's row of buttons (touch.js), from the key table: one
// line each, "KEY\tWORDS\tWATCHING\n", WATCHING 1 for a key shown only
// while a tape is watched. The flight's keys, then the replay's take-over
// (the player bar under the picture has the rest of a replay's).
extern "C" const char* pageKeyButtons()
{
    static ButtonLines lines;
    if (lines.used == 0) {
        for (int k = 0; k < FLIGHT_KEYS.count; ++k)
            addButton(lines, FLIGHT_KEYS.bindings[k].key, FLIGHT_KEYS.bindings[k].action, false);
        addButton(lines, keyOf(REPLAY_KEYS, KeyAction::TakeOver), KeyAction::TakeOver, true);
    }
    return lines.text;
}

// The name of the terrain file that the input.txt in the working folder
// names, read by the scenario's own reader (editor.js shows that file beside
// it); empty when it names none.
extern "C" const char* pageTerrainName()
{
    static SimState read;
    read = SimState{};
    readScenarioFile(read);
    return read.arquivoTerreno;
}

// The tape being watched plays on at `speed` taped ticks per tick from the
// next tick: 1, or 0 when no tape plays (none, taken over, or at its end).
extern "C" int pageChangeSpeed(double speed)
{
    Flight* flight = shownFlight();
    if (!flight || !flight->player || flight->player->finished)
        return 0;
    flight->player->speed = speed;
    return 1;
}

// What the page says of the flight on screen, in words: 0 before there is
// one, 1 flown live (from the start, or taken over from a tape), 2 a tape
// playing, 3 a tape played to its end or its q.
extern "C" int pageFlightMode()
{
    const Flight* flight = shownFlight();
    if (!flight)
        return 0;
    if (!flight->player)
        return 1;
    return flight->player->finished ? 3 : 2;
}

// Whether the flight's aircraft move (not paused).
extern "C" int pageFlightRunning()
{
    const Flight* flight = shownFlight();
    return flight && flight->state.running;
}

// The flight's time in seconds: its ticks, live or taped, so far.
extern "C" double pageFlightSeconds()
{
    const Flight* flight = shownFlight();
    return flight ? flight->ticks * (TICK_MS / 1000.0) : 0;
}

// The length in seconds of the tape that plays (its ticks), 0 without one.
extern "C" double pageTapeSeconds()
{
    const Flight* flight = shownFlight();
    if (!flight || !flight->player)
        return 0;
    long long ticks = 0;
    for (const TapeEvent& event : flight->player->tape->events)
        if (event.kind == TapeEventKind::Tick || event.kind == TapeEventKind::TickFrame)
            ticks += event.count;
    return ticks * (TICK_MS / 1000.0);
}

namespace {

// The tape being watched, with its timeline, or nullptr.
Flight* watched()
{
    Flight* flight = shownFlight();
    return flight && flight->player && flight->timeline ? flight : nullptr;
}

}  // namespace

// Where the watched tape is, for the player bar: `what` 0 the frame now, 1
// the tape's frames, 2 its taped ticks up to now, 3 its ticks, 4 paused (1
// or 0), 5 at its end, 6 the end line there (0: a cut tape), 7 its markers;
// -1 when no tape is watched (none, or taken over).
extern "C" double pageTapePlace(int what)
{
    const Flight* flight = watched();
    if (!flight)
        return -1;
    const TapePlayer& player = *flight->player;
    const Timeline& timeline = *flight->timeline;
    const double values[] = {double(player.frames),   double(timeline.frames), double(player.ticks),
                             double(timeline.ticks),  player.paused ? 1.0 : 0.0, player.finished ? 1.0 : 0.0,
                             timeline.ended ? 1 : 0.0, double(timeline.markers.size())};
    return what >= 0 && what < int(sizeof values / sizeof values[0]) ? values[what] : -1;
}

// The watched tape's marker `k`: `what` 0 its frame, 1 its kind (0 a pause,
// 1 the current aircraft changed, 2 the camera changed, 3 a take-over); -1
// when there is none.
extern "C" double pageTapeMarker(int k, int what)
{
    const Flight* flight = watched();
    if (!flight || k < 0 || size_t(k) >= flight->timeline->markers.size())
        return -1;
    const Marker& marker = flight->timeline->markers[size_t(k)];
    return what == 0 ? double(marker.frame) : double(int(marker.kind));
}

// The watched tape at frame `frame` (beyond its end, the end), drawn at
// once: 1, or 0 when no tape is watched.
extern "C" int pageGoToFrame(double frame)
{
    Flight* flight = watched();
    if (!flight)
        return 0;
    goToFrame(*flight, *flight->timeline, static_cast<long long>(frame));
    return 1;
}

// The watched tape's recorder (--record beside --replay) held until the
// take-over, which tapes the watched tape up to there and the flight after
// it: the seeks before stay those of an unrecorded replay. 1, or 0 when no
// watched tape is recorded.
extern "C" int pageHoldRecorder()
{
    Flight* flight = watched();
    if (!flight || !flight->recorder)
        return 0;
    flight->heldRecorder = flight->recorder;
    flight->recorder = nullptr;
    return 1;
}

// One of the player's actions on the watched tape, as its keys do in the
// window (their order in KeyAction: 1 play or pause, 2 and 3 a second back and
// on, 4 and 5 a frame, 6 and 7 the start and the end, 8 and 9 the markers,
// 10 and 11 the speed), without the line the window says: 1 if it acted.
extern "C" int pageTapeAction(int action)
{
    Flight* flight = watched();
    const int first = int(FIRST_PLAYER_ACTION), count = int(LAST_PLAYER_ACTION) - first + 1;
    const bool known = action >= 1 && action <= count;
    return flight && known && actOnReplay(*flight, static_cast<KeyAction>(first + action - 1), false) ? 1 : 0;
}

// The map from above of the flight on screen: `what` 0 and 1 the terrain's
// west and south edges (Xtemin, Ytemin), 2 and 3 its cells east and north,
// 4 to 7 the ocean's Xocmin, Xocmax, Yocmin, Yocmax; -1 without a flight.
extern "C" double pageMapPlace(int what)
{
    const Flight* flight = shownFlight();
    if (!flight)
        return -1;
    const SimState& s = flight->state;
    const double values[] = {double(s.Xtemin), double(s.Ytemin), double(terrainCellsX(s)), double(terrainCellsY(s)),
                             double(s.Xocmin), double(s.Xocmax),  double(s.Yocmin),            double(s.Yocmax)};
    return what >= 0 && what < int(sizeof values / sizeof values[0]) ? values[what] : -1;
}

// What the cell (i, j) shows from above: the height band it is drawn in, or
// BAND_COUNT where the ocean hides it; -1 outside the terrain.
extern "C" int pageMapBand(int i, int j)
{
    const Flight* flight = shownFlight();
    if (!flight || i < 0 || j < 0 || i >= terrainCellsX(flight->state) || j >= terrainCellsY(flight->state))
        return -1;
    return drownedCell(flight->state, i, j) ? BAND_COUNT : cellBand(flight->state, i, j);
}

// The colour of band `band` (BAND_COUNT: the ocean; BAND_COUNT + 1: what
// shows beyond the ocean and the terrain), channel 0 to 2, 0 .. 1.
extern "C" double pageBandColour(int band, int channel)
{
    if (band == BAND_COUNT + 1)
        return channel >= 0 && channel < 3 ? BACKGROUND_COLOUR[channel] : 0.0;
    return terrainBandColour(band, channel);
}

// Another tape of the scenario, the page's file /comparar/K.fita, compared
// with the one watched: replayed once without a window, its telemetry's
// numbers kept for the page (pageTelemetryNumbers), its current aircraft
// drawn from now on as a ghost in the colour (red, green, blue, 0 .. 1).
// Gives the ghosts' count, or -1 for a file that is not a tape the program
// reads, -2 for a tape of another scenario, -3 when no tape is watched.
extern "C" int pageAddGhost(int k, double red, double green, double blue)
{
    const std::string path = "/comparar/" + std::to_string(k) + ".fita";
    const Flight* flight = watched();
    if (!flight)
        return -3;
    auto tape = std::make_unique<Tape>();
    std::string problem;
    if (!loadTape(path, *tape, problem))
        return -1;
    auto loaded = std::make_unique<SimState>();
    readScenarioFile(*loaded);
    readTerrain(*loaded);
    Ghost ghost{{}, {float(red), float(green), float(blue)}, {}};
    Telemetry telemetry{};
    startTelemetry(telemetry, nullptr, &ghost.numbers);
    if (!makeGhost(*loaded, *flight->player->tape, *tape, &telemetry, ghost, problem))
        return -2;
    shownGhosts().push_back(std::move(ghost));
    return int(shownGhosts().size());
}

// No tape compared any more.
extern "C" void pageClearGhosts() { shownGhosts().clear(); }

namespace {

// The telemetry's numbers the page plots without making their text (an hour
// of it takes seconds to print in the page): `tape` 0 the watched tape's,
// which its timeline's replay took, K the K-th compared tape's; nullptr
// when there are none.
std::vector<double>* telemetryNumbers(int tape)
{
    if (tape == 0)
        return watched() && shownRun() ? &shownRun()->timeline.telemetry : nullptr;
    std::vector<Ghost>& ghosts = shownGhosts();
    return tape >= 1 && size_t(tape) <= ghosts.size() ? &ghosts[size_t(tape) - 1].numbers : nullptr;
}

}  // namespace

// The header of the telemetry's CSV: the names of the numbers' columns.
extern "C" const char* pageTelemetryHeader() { return TELEMETRY_HEADER; }

// Where the numbers of tape `tape` (as above) are, TELEMETRY_COLUMNS a frame.
extern "C" const double* pageTelemetryNumbers(int tape)
{
    const std::vector<double>* numbers = telemetryNumbers(tape);
    return numbers ? numbers->data() : nullptr;
}

// How many frames they have; -1 without them (no tape watched).
extern "C" int pageTelemetryFrames(int tape)
{
    const std::vector<double>* numbers = telemetryNumbers(tape);
    return numbers ? int(numbers->size() / TELEMETRY_COLUMNS) : -1;
}

// The numbers of tape `tape` let go, once the page has its rows.
extern "C" void pageLetTelemetryGo(int tape)
{
    if (std::vector<double>* numbers = telemetryNumbers(tape))
        std::vector<double>().swap(*numbers);
}

// The name of the CSV of the tape watched, as the desktop names each tape's
// in a folder (csvNameFor): the page's download of its numbers.
extern "C" const char* pageCsvName()
{
    static std::string name;
    const Flight* flight = watched();
    name = flight ? csvNameFor(flight->player->name) : "";
    return name.c_str();
}
