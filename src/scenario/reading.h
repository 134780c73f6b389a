#pragma once

#include <cstdio>
#include <string>

#include "messages/messages.h"

// Where a value of an input file starts: line and column from 1, the column
// counted in characters as an editor counts them (a UTF-8 sequence is one).
struct SourceSpot {
    long line = 1;
    long column = 1;
};

// One formatted read of a reader, as it went: where it started, which word of
// the file it started in, what it took. The checker tells from these whether
// each value came from the place meant for it.
struct ValueRead {
    SourceSpot spot;      // after the white space that the read skipped
    long offset = -1;     // byte offset of the spot (-1 on a stream without one)
    long word = -1;       // the file's word it started in, from 0; -1 at the end of the file
    bool midWord = false; // it started where an earlier read left part of that word
    bool delivered = false;
    long taken = 0;       // bytes it took
    bool partial = false; // it delivered and left the rest of its word to the next read
    std::string text;     // the word from the spot on, when kept: the first takenKept bytes of what
                          // the read took, then up to WORD_KEPT bytes more, one more when it goes on
    long takenKept = 0;   // at most TAKEN_KEPT
    bool saidFits = false;  // what it took is a whole number that fits a long long: `said`
    long long said = 0;
    double value = 0;     // what its target holds after the read
};

// What a kept word holds, whatever the length of the file's word: memory
// for a read stays small however long a number goes on.
constexpr long WORD_KEPT = long(TOKEN_KEPT);
constexpr long TAKEN_KEPT = 64;

// A whole number written in fewer bytes than this (nine digits at most)
// always fits an int; a longer one may have wrapped around.
constexpr long LONGEST_SURE_INT = 10;

// Reads an input file value by value, counting lines, columns and words as
// formatted input skips white space and takes characters. A read skips white
// space first, exactly as every conversion and white-space directive of the
// readers' formats does, so the file is read the same as with those formats.
struct TextCursor {
    enum class Place { BetweenWords, AtWordStart, InsideWord };
    explicit TextCursor(FILE* file) : in(file), offset(file ? std::ftell(file) : -1) {}
    FILE* in;
    long offset;  // of the next byte to read, counted here (-1 on a stream without one)
    SourceSpot at;
    long words = 0;  // words begun so far
    Place place = Place::BetweenWords;
};

void skipWhiteSpace(TextCursor& cursor);

// Skips white space, records where the read starts, runs `convert` (one
// formatted conversion on cursor.in, followed by %n into its argument; returns
// what fscanf returns) and records what it took.
template <class Convert>
ValueRead readValue(TextCursor& cursor, Convert convert);

// Fills read.text, takenKept and said from the word at read's spot, and
// counts the columns of what it took as characters; the position in the
// file is kept.
void keepWord(TextCursor& cursor, ValueRead& read);

// What the read took, as far as it is kept; what it left of its word.
std::string takenText(const ValueRead& read);
std::string leftText(const ValueRead& read);

// A whole number longer than any int may be: the number its text says
// differs from the int the read delivered.
bool intOverflows(const ValueRead& read);

// Skips a UTF-8 byte order mark at the start of `in` (some editors write
// one); true if there was one.
bool skipByteOrderMark(FILE* in);

// What the file still holds after the last read: a read that takes nothing,
// its word kept; word -1 when only white space is left.
ValueRead restOfFile(TextCursor& cursor);

// For the templated read.
void beginRead(TextCursor& cursor, ValueRead& read);
void endRead(TextCursor& cursor, ValueRead& read, int converted, int takenIfDelivered);

template <class Convert>
ValueRead readValue(TextCursor& cursor, Convert convert)
{
    ValueRead read;
    beginRead(cursor, read);
    int taken = 0;
    const int converted = cursor.in ? convert(taken) : EOF;
    endRead(cursor, read, converted, taken);
    return read;
}
