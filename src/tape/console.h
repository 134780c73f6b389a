#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The console of a recorded or replayed flight: a FILE* that passes every
// byte on to `target` (nullptr: nowhere) and keeps the digest of all of them.
// A replay that goes back to an earlier moment prints again what it printed
// before: the target receives each byte of the stream once, those beyond
// `passedOn` only.
struct Console {
    FILE* file;              // what the program prints to
    FILE* target;
    std::uint64_t digest;    // of every byte so far, once `file` is flushed
    long long bytes;         // printed so far
    long long passedOn;      // of the stream, the bytes the target has had
    std::string* kept;       // where every byte is kept too, or nullptr
};

// Opens the console; the Console must stay where it is while it is open.
void openConsole(Console& console, FILE* target);

// The digest of everything printed so far.
std::uint64_t consoleDigest(Console& console);

// The console as it was after `bytes` bytes whose digest is `digest`: what
// comes next continues that stream. A target that has had less of it gets
// the rest from `stream`, the same stream from its byte `streamStart` on.
void returnConsole(Console& console, std::uint64_t digest, long long bytes, const std::string& stream,
                   long long streamStart);
