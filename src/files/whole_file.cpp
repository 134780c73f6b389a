#include "files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "messages/files.h"
#include "messages/messages.h"
#include "paths/paths.h"

namespace {

// The temporary files being written, for the signal handler: fixed places,
// as a handler may not allocate. Two at most are open at once where a
// handler removes them (the converter); the threads that write files side by
// side (the review of many tapes) take turns at the list.
constexpr int PENDING_FILES = 2;
char pendingPaths[PENDING_FILES][PATH_MAX];
std::mutex pendingLock;

void notePending(const std::string& path, bool pending)
{
    const std::lock_guard<std::mutex> held(pendingLock);
    for (char* slot : pendingPaths) {
        if (pending && !*slot && path.size() < PATH_MAX) {
            std::memcpy(slot, path.c_str(), path.size() + 1);
            return;
        }
        if (!pending && path == slot) {
            *slot = '\0';
            return;
        }
    }
}

void removePendingAndEnd(int signal)
{
    for (const char* slot : pendingPaths)
        if (*slot)
            unlink(slot);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// What a link names, followed to its end; the path itself when it is no
// link or names nothing yet.
std::string followed(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The mask is read once: reading it sets it for a moment, which a thread
// creating a file at that moment would see.
mode_t newFileMode()
{
    static const mode_t mask = [] {
        const mode_t set = umask(0);
        umask(set);
        return set;
    }();
    return 0666 & ~mask;
}

std::string failed(const WholeFile& file, const char* step, int error)
{
    return escapedText(file.named) + ": " + step + ": " + reasonFor(error);
}

}  // namespace

std::string beginWholeFile(WholeFile& file, const std::string& target)
{
    file = WholeFile{};
    file.named = target;
    file.target = followed(target);
    struct stat old;
    file.replaces = stat(file.target.c_str(), &old) == 0;
    if (file.replaces && !S_ISREG(old.st_mode))
        return escapedText(target) + ": " + notRegularFile(file.target.c_str());
    std::string pattern = hiddenBeside(file.target, ".XXXXXX");
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return escapedText(target) + ": nao foi possivel criar o arquivo: " + whyNotCreated(file.target, errno);
    file.temporary = pattern;
    notePending(file.temporary, true);
    fchmod(fd, file.replaces ? old.st_mode & 07777 : newFileMode());
    file.out = fdopen(fd, "w");
    if (!file.out) {
        const int error = errno;
        close(fd);
        abandonWholeFile(file);
        return failed(file, "nao foi possivel criar o arquivo", error);
    }
    errno = 0;
    return "";
}

std::string finishWholeFile(WholeFile& file)
{
    // errno was cleared when the file was opened, so a write that failed
    // since has left its reason there.
    const bool written = !std::ferror(file.out) && std::fflush(file.out) == 0;
    const int writeError = errno ? errno : EIO;
    const bool synced = written && fsync(fileno(file.out)) == 0;
    const int syncError = errno;
    const bool closed = std::fclose(file.out) == 0;
    const int closeError = errno;
    file.out = nullptr;
    std::string problem;
    if (!written)
        problem = failed(file, "erro ao gravar", writeError);
    else if (!synced)
        problem = failed(file, "erro ao gravar no disco", syncError);
    else if (!closed)
        problem = failed(file, "erro ao fechar", closeError);
    if (!problem.empty())
        abandonWholeFile(file);
    return problem;
}

std::string commitWholeFile(WholeFile& file)
{
    if (std::rename(file.temporary.c_str(), file.target.c_str()) != 0) {
        const std::string problem = failed(file, "nao foi possivel substituir o arquivo", errno);
        abandonWholeFile(file);
        return problem;
    }
    notePending(file.temporary, false);
    file.temporary.clear();
    return "";
}

std::string placeWholeFile(WholeFile& file)
{
    const std::string problem = finishWholeFile(file);
    return problem.empty() ? commitWholeFile(file) : problem;
}

void abandonWholeFile(WholeFile& file)
{
    if (file.out)
        std::fclose(file.out);
    file.out = nullptr;
    if (!file.temporary.empty()) {
        unlink(file.temporary.c_str());
        notePending(file.temporary, false);
    }
    file.temporary.clear();
}

void removeTemporaryFilesOnSignals()
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, removePendingAndEnd);
}

std::string commitWholeFiles(WholeFile& first, WholeFile& second)
{
    // The first one's old content, kept under a second name until the second
    // one is in place. Where the file system has no hard links (FAT) it
    // cannot be kept; both are still renamed, one right after the other.
    // A signal waits until both are in place, or neither.
    sigset_t ending, before;
    sigemptyset(&ending);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&ending, signal);
    sigprocmask(SIG_BLOCK, &ending, &before);
    std::string kept;
    if (first.replaces && link(first.target.c_str(), (first.temporary + ".antigo").c_str()) == 0)
        kept = first.temporary + ".antigo";
    std::string problem = commitWholeFile(first);
    if (problem.empty()) {
        problem = commitWholeFile(second);
        if (!problem.empty() && !kept.empty())
            std::rename(kept.c_str(), first.target.c_str());
        else if (!problem.empty() && !first.replaces)
            unlink(first.target.c_str());
    } else {
        abandonWholeFile(second);
    }
    if (!kept.empty())
        unlink(kept.c_str());
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return problem;
}
