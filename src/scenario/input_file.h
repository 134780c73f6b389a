#pragma once

#include <cstdio>
#include <string>

// Opens a file the program reads at start-up. When it cannot be read (missing,
// no permission, a directory) the result is nullptr, which the readers treat
// as an empty file, and `error` holds the errno value.
FILE* openQuietly(const char* path, int& error);

// One warning on standard error that `path` could not be opened, with the
// reason and how it is read; `advice`, when given, ends it.
void warnUnopened(const char* path, const char* description, int error, const char* advice = nullptr);

// Why a file could not be opened, from errno, in the console's language.
const char* describeError(int error);

// Prints one warning line to standard error, prefixed like every other one.
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Text of a file, fit for a console line: control bytes and bytes that are
// not UTF-8 (a binary file read as a name) become \xNN, a backslash \\.
std::string escapedText(const std::string& text);
