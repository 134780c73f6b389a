#pragma once

#include <cstdint>
#include <cstdio>

// The console of a recorded or replayed flight: a FILE* that passes every
// byte on to `target` (nullptr: nowhere) and keeps the digest of all of them.
struct Console {
    FILE* file;              // what the program prints to
    FILE* target;
    std::uint64_t digest;    // of every byte so far, once `file` is flushed
};

// Opens the console; the Console must stay where it is while it is open.
void openConsole(Console& console, FILE* target);

// The digest of everything printed so far.
std::uint64_t consoleDigest(Console& console);
