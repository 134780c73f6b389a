#pragma once

#include <cstdio>

// Opens a file the program reads at start-up. When it cannot be read (missing,
// no permission, a directory) one warning naming it and the reason goes to
// standard error and the result is nullptr, which the readers treat as an
// empty file. `advice`, when given, ends the warning.
FILE* openInputFile(const char* path, const char* description, const char* advice = nullptr);

// Why a file could not be opened, from errno, in the console's language.
const char* describeError(int error);

// Prints one warning line to standard error, prefixed like every other one.
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));
