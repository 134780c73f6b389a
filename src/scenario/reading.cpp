#include "scenario/reading.h"

#include <cctype>

namespace {

int peekChar(FILE* in)
{
    const int next = std::fgetc(in);
    if (next != EOF)
        std::ungetc(next, in);
    return next;
}

bool isSpace(int c) { return c != EOF && std::isspace(c); }

}  // namespace

void skipWhiteSpace(TextCursor& cursor)
{
    if (!cursor.in)
        return;
    int c;
    while (isSpace(c = std::fgetc(cursor.in))) {
        cursor.place = TextCursor::Place::BetweenWords;
        if (cursor.offset >= 0)
            ++cursor.offset;
        if (c == '\n') {
            ++cursor.at.line;
            cursor.at.column = 1;
        } else {
            ++cursor.at.column;
        }
    }
    if (c != EOF)
        std::ungetc(c, cursor.in);
}

void beginRead(TextCursor& cursor, ValueRead& read)
{
    skipWhiteSpace(cursor);
    read.spot = cursor.at;
    if (!cursor.in || peekChar(cursor.in) == EOF)
        return;
    read.offset = cursor.offset;
    switch (cursor.place) {
    case TextCursor::Place::BetweenWords: read.word = cursor.words++; break;
    case TextCursor::Place::AtWordStart: read.word = cursor.words - 1; break;
    case TextCursor::Place::InsideWord:
        read.word = cursor.words - 1;
        read.midWord = true;
        break;
    }
}

// A conversion that fails may still have taken a sign or the start of an
// exponent; only the stream knows how much.
long takenByFailure(const TextCursor& cursor, const ValueRead& read)
{
    const long end = read.offset >= 0 ? std::ftell(cursor.in) : -1;
    return end >= 0 ? end - read.offset : 0;
}

void endRead(TextCursor& cursor, ValueRead& read, int converted, int takenIfDelivered)
{
    read.delivered = converted == 1;
    if (read.word < 0)
        return;
    read.taken = read.delivered ? takenIfDelivered : takenByFailure(cursor, read);
    cursor.at.column += read.taken;
    if (cursor.offset >= 0)
        cursor.offset += read.taken;
    const int next = peekChar(cursor.in);
    if (next == EOF || isSpace(next))
        cursor.place = TextCursor::Place::BetweenWords;
    else if (read.taken > 0)
        cursor.place = TextCursor::Place::InsideWord;
    else if (cursor.place == TextCursor::Place::BetweenWords)
        cursor.place = TextCursor::Place::AtWordStart;
    read.partial = read.delivered && cursor.place == TextCursor::Place::InsideWord;
}

void keepWord(TextCursor& cursor, ValueRead& read)
{
    if (read.offset < 0 || std::fseek(cursor.in, read.offset, SEEK_SET) != 0)
        return;
    read.text.clear();
    const long kept = read.taken + WORD_KEPT;
    int c;
    while (long(read.text.size()) <= kept && (c = std::fgetc(cursor.in)) != EOF && !isSpace(c))
        read.text += char(c);
    std::fseek(cursor.in, cursor.offset, SEEK_SET);
}

ValueRead restOfFile(TextCursor& cursor)
{
    ValueRead rest = readValue(cursor, [](int&) { return 0; });
    keepWord(cursor, rest);
    return rest;
}
