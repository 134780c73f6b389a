#pragma once

#include <cstdio>
#include <string>

#include "messages/messages.h"

// Reads a text file word by word, keeping the line and column where each
// word starts, so that a message can point at it. Columns count characters
// as an editor does: a UTF-8 sequence is one column.
struct TokenCursor {
    FILE* in;
    bool comments;  // '#' starts a comment to the end of the line
    long long line = 1;
    long long column = 0;  // of the last character read
};

struct Token {
    std::string text;  // at most TOKEN_KEPT + 1 bytes: a longer word is cut there
    long long line = 0, column = 0;
    bool endedBySpace = false;  // its end consumed exactly one white space
};

// The next word; false at the end of the file. A word longer than
// TOKEN_KEPT bytes is no number nor a field's name: it is cut after
// TOKEN_KEPT + 1 bytes and the rest is not read, so an endless one (a
// device) costs no more than a short one.
bool readToken(TokenCursor& cursor, Token& token);

// "linha 3, coluna 5"
std::string placeOf(const Token& token);

// The word in quotes, escaped, cut short with "..." when it was longer.
std::string quoted(const Token& token);

enum class NumberKind { Whole, Real };

// Reads the whole word as a number: a whole one in decimal digits with an
// optional sign, or a finite real. False if it is not one (a word cut short
// is not one either); a whole number beyond long long saturates.
bool parseNumber(const std::string& text, NumberKind kind, double& value);

// A header field `name` in `token`: a whole number from 1 to `most`. Returns
// what is wrong with it, with its place, or an empty string.
std::string wholeField(const Token& token, const char* name, long long most, int& value);
