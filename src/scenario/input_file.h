#pragma once

#include <cstdio>
#include <string>

// Opens a file the program reads at start-up. When it cannot be read
// (missing, no permission, a folder, a FIFO, a device) the result is nullptr,
// which the readers treat as an empty file, and `reason` says why.
FILE* openQuietly(const char* path, std::string& reason);

// One warning on standard error that `path` could not be opened, with the
// reason and how it is read; `advice`, when given, ends it.
void warnUnopened(const char* path, const char* description, const std::string& reason,
                  const char* advice = nullptr);
