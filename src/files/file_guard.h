#pragma once

// The first thing a program that writes files does, before it opens any:
// - descriptors 0, 1 and 2 that it was started without (`>&-`, as a launcher
//   or a cron line may start it) are opened on /dev/null, so that no file of
//   the program takes their number and gets the echo or the warnings written
//   into it;
// - a limit on the size of a file (ulimit -f) makes the write that passes it
//   fail with EFBIG, which the program handles as it does a full disk,
//   instead of ending the process with SIGXFSZ in the middle of a line.
void guardFilesAtStart();
