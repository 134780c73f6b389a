/*
 * Turns a lost write to standard output into one erro line and a failing status. The first nonzero
 * errno noted, by a caller or by the last flush, is the one reported.
 */
#include "messages/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "messages/messages.h"

namespace {
int statusOnFailure = 1;
int firstFailure = 0;  // the errno of the first write that failed, 0 if none is known
}  // namespace

void noteStandardOutputFailure(int error)
{
    if (firstFailure == 0)
        firstFailure = error;
}

int statusAfterStandardOutput(int status, int failureStatus)
{
    errno = 0;
    if (std::fflush(stdout) != 0)
        noteStandardOutputFailure(errno);
    if (!std::ferror(stdout))
        return status;
    if (firstFailure == 0)
        printError("saida padrao: nao foi possivel gravar tudo");
    else
        printError("saida padrao: nao foi possivel gravar: %s", reasonFor(firstFailure));
    // With the flag cleared, the check at exit does not report the same failure again after a
    // direct call.
    std::clearerr(stdout);
    return failureStatus;
}

void checkStandardOutputAtExit(int failureStatus)
{
    statusOnFailure = failureStatus;
    std::atexit([] {
        // An exit handler cannot change the status by returning, and calling exit again from it is
        // undefined.
        if (statusAfterStandardOutput(0, statusOnFailure) != 0)
            std::_Exit(statusOnFailure);
    });
}
