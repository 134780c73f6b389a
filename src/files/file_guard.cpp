#include "files/file_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

void guardFilesAtStart()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1)
            continue;
        // The lowest free number: `fd` itself, as those below it are open.
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd)
            close(opened);
    }
    std::signal(SIGXFSZ, SIG_IGN);
}
