#include "tape/recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "messages/files.h"
#include "messages/messages.h"
#include "paths/paths.h"

namespace {

// Lines kept before they are written, at most: beyond it they are written
// at once, whole, whatever the flush's pace.
constexpr size_t MAX_PENDING = 65536;

// The first failure is said once (before the tape has started, the refused
// start says it); the file is cut back to its last whole line and nothing
// more is written.
void fail(TapeRecorder& recorder, int error)
{
    recorder.failed = true;
    recorder.pending.clear();
    if (recorder.file && fileno(recorder.file) >= 0 && ftruncate(fileno(recorder.file), recorder.committed) != 0)
        error = error ? error : errno;
    recorder.error = error ? error : EIO;
    if (!recorder.started)
        return;
    printError("nao foi possivel gravar a fita \"%s\": %s; o voo segue, e a fita acaba na ultima linha inteira "
               "gravada",
               escapedText(recorder.path).c_str(), reasonFor(recorder.error));
}

// What is written so far on the disk itself; a file system that cannot sync
// (a pipe's, a read-only one's) has nothing to wait for.
void syncToDisk(TapeRecorder& recorder)
{
    const int fd = recorder.file ? fileno(recorder.file) : -1;
    errno = 0;
    if (!recorder.failed && fd >= 0 && fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        fail(recorder, errno);
}

// The pending lines to the file, flushed; on a failure, fail.
void flush(TapeRecorder& recorder)
{
    if (recorder.failed || recorder.pending.empty() || !recorder.file)
        return;
    errno = 0;
    const size_t size = recorder.pending.size();
    if (std::fwrite(recorder.pending.data(), 1, size, recorder.file) != size || std::fflush(recorder.file) != 0)
        return fail(recorder, errno);
    recorder.committed += static_cast<long long>(size);
    recorder.pending.clear();
}

void writeText(TapeRecorder& recorder, const std::string& text)
{
    if (recorder.failed)
        return;
    recorder.pending += text;
    if (recorder.pending.size() >= MAX_PENDING)
        flush(recorder);
}

void writeRun(TapeRecorder& recorder)
{
    const int none[4] = {0, 0, 0, 0};
    if (recorder.runCount > 0)
        writeText(recorder, eventLine(recorder.runKind, recorder.runCount, none));
    recorder.runCount = 0;
}

void countInRun(TapeRecorder& recorder, TapeEventKind kind)
{
    if (recorder.runCount > 0 && recorder.runKind == kind && recorder.runCount < MAX_RUN) {
        ++recorder.runCount;
        return;
    }
    writeRun(recorder);
    recorder.runKind = kind;
    recorder.runCount = 1;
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
    flush(recorder);
}

// After an event: a checkpoint if the console has grown.
void checkConsole(TapeRecorder& recorder, const SimState& s)
{
    if (consoleDigest(*recorder.console) != recorder.printedDigest)
        writeCheckpoint(recorder, s);
}

// A new file beside `path`, hidden, with the mode a new tape takes (the
// umask applied by open, as to any new file).
FILE* createTemporary(const std::string& path, std::string& temporary, int& error)
{
    const std::string stem = hiddenBeside(path, "." + std::to_string(getpid()) + ".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = stem + std::to_string(attempt);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        error = errno;
        if (fd >= 0) {
            temporary = name;
            return fdopen(fd, "w");
        }
        if (error != EEXIST)
            break;
    }
    return nullptr;
}

}  // namespace

bool prepareTape(TapeRecorder& recorder, const std::string& path, bool replace, std::string& reason)
{
    if (path.empty()) {
        reason = "o nome da fita esta vazio";
        return false;
    }
    // What --force would not replace either is said first, so that no
    // message sends the user to --force in vain.
    struct stat info;
    const bool exists = lstat(path.c_str(), &info) == 0;
    const std::string kind = exists ? notRegularFile(path.c_str()) : "";
    if (!kind.empty() || (exists && S_ISLNK(info.st_mode) && stat(path.c_str(), &info) != 0)) {
        reason = kind.empty() ? "e um link que nao leva a um arquivo" : kind;
        return false;
    }
    if (exists && !replace) {
        reason = "ja existe (use --force para substituir)";
        return false;
    }
    recorder.target = absolutePath(path);
    int error = 0;
    recorder.file = createTemporary(recorder.target, recorder.temporary, error);
    if (!recorder.file) {
        reason = whyNotCreated(path, error);
        return false;
    }
    // The recorder keeps its own lines and writes them whole.
    std::setvbuf(recorder.file, nullptr, _IONBF, 0);
    recorder.path = path;
    recorder.replaces = replace;
    return true;
}

bool placeTape(TapeRecorder& recorder, std::string& reason)
{
    const char* from = recorder.temporary.c_str();
    const char* to = recorder.target.c_str();
    // Without --force a file that appeared meanwhile is kept: link refuses
    // it. Where a file system has no links (the browser's), rename, if the
    // name is still free.
    struct stat info;
    const bool linked = !recorder.replaces && link(from, to) == 0;
    const bool noLinks = !recorder.replaces && !linked && errno != EEXIST;
    if (noLinks && lstat(to, &info) == 0)
        errno = EEXIST;
    const bool placed = linked ? unlink(from) == 0
                               : (recorder.replaces || (noLinks && errno != EEXIST)) && std::rename(from, to) == 0;
    if (!placed) {
        reason = errno == EEXIST ? "ja existe (use --force para substituir)" : reasonFor(errno);
        abandonTape(recorder);
        return false;
    }
    recorder.temporary.clear();
    return true;
}

void abandonTape(TapeRecorder& recorder)
{
    if (recorder.file)
        std::fclose(recorder.file);
    recorder.file = nullptr;
    if (!recorder.temporary.empty())
        unlink(recorder.temporary.c_str());
    recorder.temporary.clear();
}

bool startTape(TapeRecorder& recorder, Console& console, const SimState& s, std::uint64_t scenarioDigest,
               std::uint64_t terrainDigest, std::string& reason)
{
    recorder.console = &console;
    recorder.header = headerLines(FLIGHTSIM_VERSION, scenarioDigest, terrainDigest, s.arquivoTerreno);
    writeText(recorder, recorder.header);
    writeCheckpoint(recorder, s);
    syncToDisk(recorder);
    recorder.started = !recorder.failed;
    if (recorder.failed)
        reason = reasonFor(recorder.error);
    return recorder.started;
}

void restartTape(TapeRecorder& recorder, const SimState& s)
{
    if (recorder.failed || !recorder.file)
        return;
    recorder.pending.clear();
    std::fflush(recorder.file);
    errno = 0;
    if (ftruncate(fileno(recorder.file), 0) != 0 || std::fseek(recorder.file, 0, SEEK_SET) != 0)
        return fail(recorder, errno);
    recorder.committed = 0;
    recorder.frames = 0;
    recorder.runCount = 0;
    recorder.tickWaiting = false;
    recorder.ticksSinceFlush = 0;
    writeText(recorder, recorder.header);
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
        flush(recorder);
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
    const int value[4] = {a, b, c, d};
    writeText(recorder, eventLine(kind, 1, value));
    checkConsole(recorder, s);
}

bool endTape(TapeRecorder& recorder, const SimState& s)
{
    if (!recorder.file)
        return !recorder.failed;
    writePending(recorder);
    writeText(recorder, checkpointLine("fim", checkpointNow(recorder, s)));
    flush(recorder);
    syncToDisk(recorder);
    const bool closed = std::fclose(recorder.file) == 0;
    const int error = errno;
    recorder.file = nullptr;
    if (!closed && !recorder.failed)
        fail(recorder, error);
    return !recorder.failed;
}
