#pragma once

// Standard output is buffered, so a write that failed there (a full disk, a
// file system gone) shows only in the stream's error flag, or in the last
// flush. The program checks both once, at its end.

// Remembers why a write to standard output failed, for the check at the end
// (the stream keeps only that one did).
void noteStandardOutputFailure(int error);

// Flushes standard output; when it or any write before could not be done,
// prints one erro line and returns `failureStatus`, else `status`.
int statusAfterStandardOutput(int status, int failureStatus);

// A file of the run (a tape, a frame) that was not written whole, noted
// before the program ends, for the status at the end.
void noteFileNotWritten();

// At the program's end (exit, or a return from main), the check above, and
// the status by one rule when more than one thing happened: a signal that
// ended the program (`signalStatus()`, 128 + N, or 0 for none) wins; then
// standard output or a file of the run not written whole gives
// `failureStatus`; then the program's own status stands. `signalStatus`
// may be null: no signal ends the program by way of exit.
void checkStandardOutputAtExit(int failureStatus, int (*signalStatus)() = nullptr);
