/*
 * Decides at exit whether lost output must change the program's status. Failures are noted during
 * the run, and checkAtExit, once registered by checkStandardOutputAtExit, flushes, reports and
 * overrides the status if needed.
 */
#include "messages/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "messages/messages.h"

namespace {
int statusOnFailure = 1;
int (*endedBySignal)() = nullptr;
int firstFailure = 0;   // the errno of the first write that failed, 0 if none is known
bool fileLost = false;  // noteFileNotWritten

void checkAtExit()
{
    const bool outputLost = statusAfterStandardOutput(0, 1) != 0;
    const int signalStatus = endedBySignal ? endedBySignal() : 0;
    const int status = signalStatus ? signalStatus : outputLost || fileLost ? statusOnFailure : 0;
    if (status != 0) {
        // exit must not be called again from its own handler, so _Exit sets the status; it may
        // leave streams unflushed, hence the flush first.
        std::fflush(nullptr);
        std::_Exit(status);
    }
}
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
    // Cleared, so that a later check does not report the same failure again.
    std::clearerr(stdout);
    return failureStatus;
}

void noteFileNotWritten() { fileLost = true; }

void checkStandardOutputAtExit(int failureStatus, int (*signalStatus)())
{
    statusOnFailure = failureStatus;
    endedBySignal = signalStatus;
    std::atexit(checkAtExit);
}
