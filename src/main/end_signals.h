#pragma once

// Ctrl-C, SIGTERM and SIGHUP (a closed terminal) end the program as q does:
// the handler only notes the signal, and the flight acts on it at its next
// tick (or the replay without a window at its next event), writing the
// tape's end line, then ends with status 128 + the signal's number.
void catchEndSignals();

// The signal caught, or 0.
int caughtEndSignal();

// The status it ends the program with, 128 + N, or 0 when none was caught.
int endSignalStatus();
