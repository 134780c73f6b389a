#include "messages/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "messages/messages.h"

namespace {

std::string kindOf(const struct stat& info)
{
    if (S_ISREG(info.st_mode))
        return "";
    if (S_ISDIR(info.st_mode))
        return "e uma pasta";
    if (S_ISFIFO(info.st_mode))
        return "e um FIFO (pipe nomeado), nao um arquivo comum";
    if (S_ISCHR(info.st_mode))
        return "e um dispositivo de caracteres, nao um arquivo comum";
    if (S_ISBLK(info.st_mode))
        return "e um dispositivo de blocos, nao um arquivo comum";
    if (S_ISSOCK(info.st_mode))
        return "e um socket, nao um arquivo comum";
    return "nao e um arquivo comum";
}

}  // namespace

std::string notRegularFile(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 ? kindOf(info) : "";
}

std::string notRegularFile(int fd)
{
    struct stat info;
    return fstat(fd, &info) == 0 ? kindOf(info) : "";
}

FILE* openRegularFile(const char* path, std::string& reason)
{
    // A device is not even opened (opening some does something); the check
    // after the open holds against a file that changed in between.
    reason = notRegularFile(path);
    if (!reason.empty())
        return nullptr;
    // O_NONBLOCK: opening a FIFO returns at once instead of waiting for a
    // writer; a regular file reads the same either way.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason = reasonFor(errno);
        return nullptr;
    }
    reason = notRegularFile(fd);
    FILE* file = reason.empty() ? fdopen(fd, "rb") : nullptr;
    if (!file) {
        if (reason.empty())
            reason = reasonFor(errno);
        close(fd);
    }
    return file;
}
