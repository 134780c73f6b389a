#pragma once

#include <cstddef>
#include <string>

// The console's diagnostics. Standard output carries only the program's
// specified text; everything else is one line on standard error, in the
// console's language: "aviso: " for what the program works around, "erro: "
// for what stops it. Text from a file or the command line is shown escaped,
// and a system's reason is always said in Portuguese, never in the C
// library's or another library's English.

// "aviso: " and the formatted text, one line.
void printWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "erro: " and the formatted text, one line.
void printError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Why a system call failed, from its errno: "arquivo nao encontrado",
// "disco cheio", ...; an errno without a wording of its own is named by its
// number.
const char* reasonFor(int error);

// Why `path` could not be created, from the errno of the call that tried:
// reasonFor's words, except that a missing folder on the way is named
// ("a pasta \"a/b\" nao existe") and a folder that exists but takes no new
// file is not said to be missing.
std::string whyNotCreated(const std::string& path, int error);

// Text from outside, fit for a console line: control bytes and bytes that
// are not UTF-8 (a binary file read as a name) become \xNN, a backslash \\.
std::string escapedText(const std::string& text);

// How many bytes of a token a message repeats.
constexpr std::size_t TOKEN_KEPT = 40;

// A token as a message shows it: escaped, and cut after TOKEN_KEPT bytes
// with "..." when it is longer (a 10 MB word gives a short line).
std::string shownToken(const std::string& text);
