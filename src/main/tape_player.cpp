/*
 * Turns a tape into events, handed out either one after another to the tape's end or in portions
 * paced by a timer. Both ways go through take, which counts frames and ticks, over takeEvent,
 * which reads the event at the player's place and moves on. For the timer, beginTimerTick sets how
 * many taped ticks may play, nextInTimerTick spends them and endOfTimerTick reports the end, in
 * that order. A taped window size can hold this pacing until the live window matches it.
 */
#include "main/tape_player.h"

#include <algorithm>

#include "messages/messages.h"

namespace {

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
    const short* v = event.value;
    return event.kind == TapeEventKind::Window && v[0] > 0 && v[1] > 0 &&
           (v[0] != player.askedWidth || v[1] != player.askedHeight);
}

FlightEvent windowSize(TapePlayer& player, const TapeEvent& event)
{
    const int width = event.value[0], height = event.value[1];
    // Worked out before the size asked for is noted, since noting it makes needsResize false. With
    // 800 x 600 live and asked for, a taped 1024 x 768 gives true and starts the wait at 1.
    const bool resize = needsResize(player, event) && (width != player.liveWidth || height != player.liveHeight);
    if (needsResize(player, event)) {
        player.askedWidth = width;
        player.askedHeight = height;
    }
    player.waitedTicks = resize ? 1 : 0;
    return windowEvent(width, height, resize);
}

// Needs an event at the player's place. A tick run of 3 takes three calls: playedOfRun goes 1, 2,
// then 3 equals the count, so it returns to 0 and the next event is due.
void advance(TapePlayer& player)
{
    const TapeEvent& event = player.tape->events[player.event];
    if (!isRun(event) || ++player.playedOfRun == event.count) {
        ++player.event;
        player.playedOfRun = 0;
    }
    if (player.event == player.tape->events.size())
        player.finished = true;
}

// The next event of the tape, or one of its run; `drawn` says whether a
// frame's picture is drawn. A tick-frame pair hands out its tick, and its
// frame the next time.
bool takeEvent(TapePlayer& player, bool drawn, PlayedEvent& played)
{
    if (player.frameOwed) {
        player.frameOwed = false;
        played = {Played::Event, frameEvent(player.frameDrawn), nullptr};
        advance(player);
        return true;
    }
    if (player.finished)
        return false;
    const TapeEvent& event = player.tape->events[player.event];
    const short* v = event.value;
    played = {Played::Event, tickEvent(), nullptr};
    switch (event.kind) {
    case TapeEventKind::Tick: break;
    case TapeEventKind::Frame: played.event = frameEvent(drawn); break;
    case TapeEventKind::TickFrame:
        // No advance yet: the pair is one step of its run, taken when its frame is handed out.
        player.frameOwed = true;
        player.frameDrawn = drawn;
        return true;
    case TapeEventKind::Key:
        // The q that ended the recording ends the tape, not the replay.
        if (isQuit(event)) {
            player.finished = true;
            return false;
        }
        played.event = keyEvent(static_cast<unsigned char>(v[0]));
        break;
    case TapeEventKind::Button: played.event = buttonEvent(v[0], v[1], v[2], v[3]); break;
    case TapeEventKind::Pointer: played.event = pointerEvent(v[0], v[1]); break;
    case TapeEventKind::Window: played.event = windowSize(player, event); break;
    case TapeEventKind::Checkpoint:
        played = {Played::Checkpoint, {}, &player.tape->checkpoints[player.checkpoint++]};
        break;
    case TapeEventKind::TakeOver: played.what = Played::TakeOverMark; break;
    }
    advance(player);
    return true;
}

bool take(TapePlayer& player, bool drawn, PlayedEvent& played)
{
    if (!takeEvent(player, drawn, played))
        return false;
    // `what` is tested first because a take-over mark leaves a tick in `event`.
    if (played.what == Played::Event && played.event.kind == FlightEventKind::Tick)
        ++player.ticks;
    if (played.what == Played::Event && played.event.kind == FlightEventKind::Frame)
        ++player.frames;
    return true;
}

// Whether another frame is played, after the event or run step being
// played now, before this timer tick's `ticksLeft` taped ticks are: scans the
// tape ahead without playing it.
bool frameFollows(const TapePlayer& player, int ticksLeft)
{
    const std::vector<TapeEvent>& events = player.tape->events;
    size_t event = player.event;
    long long played = player.playedOfRun + 1;
    if (!isRun(events[event]) || played == events[event].count)
        ++event, played = 0;
    for (; ticksLeft > 0 && event < events.size(); ++event, played = 0) {
        const TapeEvent& next = events[event];
        if (next.kind == TapeEventKind::Frame || next.kind == TapeEventKind::TickFrame)
            return true;
        // With 3 ticks left, a run of 2 leaves 1 and the scan goes on; a run of 5 uses up all 3
        // and no frame is found in time.
        if (next.kind == TapeEventKind::Tick)
            ticksLeft -= int(std::min<long long>(ticksLeft, next.count - played));
        if (isQuit(next) || needsResize(player, next))
            return false;
    }
    return false;
}

// The count starts at 1, so the tape is held for 99 timer ticks at most; the next makes it 101,
// warns and plays on. The size asked for stays noted, so its repeat starts no new wait.
bool waitingForWindow(TapePlayer& player)
{
    if (player.waitedTicks == 0)
        return false;
    if (player.liveWidth == player.askedWidth && player.liveHeight == player.askedHeight) {
        player.waitedTicks = 0;
        return false;
    }
    if (++player.waitedTicks <= MAX_WINDOW_WAIT_TICKS)
        return true;
    printWarning("a janela nao tomou o tamanho gravado %d x %d (esta com %d x %d): os quadros seguintes podem diferir "
         "dos gravados",
         player.askedWidth, player.askedHeight, player.liveWidth, player.liveHeight);
    player.waitedTicks = 0;
    return false;
}

}  // namespace

// Keeps a pointer to `tape`, which must outlive the player. An empty tape is finished at once,
// since it has no first event to read.
void startPlayer(TapePlayer& player, const Tape& tape, const std::string& name, int width, int height)
{
    player.tape = &tape;
    player.name = name;
    player.liveWidth = player.askedWidth = width;
    player.liveHeight = player.askedHeight = height;
    player.finished = tape.events.empty();
}

bool nextEvent(TapePlayer& player, PlayedEvent& played) { return take(player, true, played); }

TapePlace placeOf(const TapePlayer& player) { return player; }

void returnPlayer(TapePlayer& player, const TapePlace& place)
{
    static_cast<TapePlace&>(player) = place;
    player.frameOwed = false;
    player.endReported = false;
    player.waitedTicks = 0;
}

void beginTimerTick(TapePlayer& player)
{
    player.ticksLeft = 0;
    player.framesAlone = 0;
    // The pause is tested before waitingForWindow, so a paused replay does not use up the wait.
    player.tickHeld = player.endReported || player.paused || waitingForWindow(player);
    if (player.tickHeld)
        return;
    // Fractions carry over: at speed 0.25 three timer ticks play nothing and the fourth plays one.
    // Held ticks add nothing, so there is no catching up after a pause.
    player.owedTicks += player.speed;
    player.ticksLeft = int(player.owedTicks);
    player.owedTicks -= player.ticksLeft;
}

bool nextInTimerTick(TapePlayer& player, PlayedEvent& played)
{
    if (player.frameOwed)
        return take(player, true, played);
    if (player.ticksLeft <= 0 || player.finished || player.waitedTicks != 0 ||
        player.framesAlone == MAX_FRAMES_ALONE_PER_TICK)
        return false;
    const TapeEvent& event = player.tape->events[player.event];
    const bool alone = event.kind == TapeEventKind::Frame;
    player.framesAlone += alone ? 1 : 0;
    const int ticksAfter = player.ticksLeft - (hasTick(event) ? 1 : 0);
    const bool lastOfTick = alone && player.framesAlone == MAX_FRAMES_ALONE_PER_TICK;
    // At speed 4, a run of four pairs has 3, 2, 1 and 0 ticks after each: the first three frames
    // have another following and are skipped, the fourth is drawn.
    const bool drawn = player.speed <= 1 || lastOfTick || !(ticksAfter > 0 && frameFollows(player, ticksAfter));
    player.ticksLeft = ticksAfter;
    return take(player, drawn, played);
}

bool endOfTimerTick(TapePlayer& player)
{
    if (player.tickHeld || !player.finished)
        return false;
    player.endReported = true;
    return true;
}

void noteLiveWindowSize(TapePlayer& player, int width, int height)
{
    player.liveWidth = width;
    player.liveHeight = height;
}

// Setting endReported too holds later timer ticks, so the end is not reported.
void stopPlayer(TapePlayer& player) { player.finished = player.endReported = true; }
