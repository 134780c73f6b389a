#include "tape/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "messages/messages.h"

namespace {

void writeText(TapeRecorder& recorder, const std::string& text)
{
    std::fputs(text.c_str(), recorder.file);
}

void writeRun(TapeRecorder& recorder)
{
    if (recorder.run.count > 0)
        writeText(recorder, eventLine(recorder.run));
    recorder.run.count = 0;
}

void countInRun(TapeRecorder& recorder, TapeEventKind kind)
{
    if (recorder.run.count > 0 && recorder.run.kind == kind) {
        ++recorder.run.count;
        return;
    }
    writeRun(recorder);
    recorder.run = TapeEvent{kind, 0, 1, {0, 0, 0, 0}, {}};
}

// Everything up to now on the tape: a tick still waiting for its frame too.
void writePending(TapeRecorder& recorder)
{
    if (recorder.tickWaiting)
        countInRun(recorder, TapeEventKind::Tick);
    recorder.tickWaiting = false;
    writeRun(recorder);
}

Checkpoint checkpointNow(TapeRecorder& recorder, const SimState& s)
{
    return {recorder.frames, consoleDigest(*recorder.console), navesDigest(s)};
}

void writeCheckpoint(TapeRecorder& recorder, const SimState& s)
{
    writePending(recorder);
    const Checkpoint checkpoint = checkpointNow(recorder, s);
    writeText(recorder, checkpointLine("conferencia", checkpoint));
    recorder.printedDigest = checkpoint.console;
    std::fflush(recorder.file);
}

// After an event: a checkpoint if the console has grown.
void checkConsole(TapeRecorder& recorder, const SimState& s)
{
    if (consoleDigest(*recorder.console) != recorder.printedDigest)
        writeCheckpoint(recorder, s);
}

}  // namespace

bool createTape(TapeRecorder& recorder, const char* path, bool replace, std::string& reason)
{
    const int fd = open(path, O_WRONLY | O_CREAT | (replace ? O_TRUNC : O_EXCL), 0644);
    if (fd < 0) {
        reason = errno == EEXIST ? "ja existe (use --force para substituir)" : whyNotCreated(path, errno);
        return false;
    }
    recorder.file = fdopen(fd, "w");
    return true;
}

void startTape(TapeRecorder& recorder, Console& console, const SimState& s, std::uint64_t scenarioDigest,
               std::uint64_t terrainDigest)
{
    recorder.console = &console;
    writeText(recorder, headerLines(FLIGHTSIM_VERSION, scenarioDigest, terrainDigest, s.arquivoTerreno));
    writeCheckpoint(recorder, s);
}

void recordTick(TapeRecorder& recorder, const SimState& s)
{
    if (recorder.tickWaiting)
        countInRun(recorder, TapeEventKind::Tick);
    recorder.tickWaiting = true;
    checkConsole(recorder, s);
    if (++recorder.ticksSinceFlush >= FLUSH_TICKS) {
        writeRun(recorder);
        std::fflush(recorder.file);
        recorder.ticksSinceFlush = 0;
    }
}

void recordFrame(TapeRecorder& recorder, const SimState& s)
{
    countInRun(recorder, recorder.tickWaiting ? TapeEventKind::TickFrame : TapeEventKind::Frame);
    recorder.tickWaiting = false;
    ++recorder.frames;
    if (recorder.frames % CHECKPOINT_FRAMES == 0)
        writeCheckpoint(recorder, s);
}

void recordEvent(TapeRecorder& recorder, const SimState& s, TapeEventKind kind, int a, int b, int c, int d)
{
    writePending(recorder);
    writeText(recorder, eventLine(TapeEvent{kind, 0, 1, {a, b, c, d}, {}}));
    checkConsole(recorder, s);
}

void endTape(TapeRecorder& recorder, const SimState& s)
{
    writePending(recorder);
    writeText(recorder, checkpointLine("fim", checkpointNow(recorder, s)));
    std::fclose(recorder.file);
    recorder.file = nullptr;
}
