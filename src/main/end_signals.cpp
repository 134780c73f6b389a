/*
 * Keeps the number of the last signal caught in one variable, which the handler writes and the two
 * queries read.
 */
#include "main/end_signals.h"

#include <csignal>
#include <initializer_list>

namespace {

// volatile sig_atomic_t is a type a handler may write.
volatile std::sig_atomic_t caught = 0;

void note(int signal) { caught = signal; }

}  // namespace

void catchEndSignals()
{
    struct sigaction action {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

int caughtEndSignal() { return caught; }

int endSignalStatus() { return caught ? 128 + caught : 0; }
