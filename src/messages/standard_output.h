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

// At the program's end (exit, or a return from main), the check above; a
// failure ends the program with `failureStatus` instead of its own status.
void checkStandardOutputAtExit(int failureStatus);
