/*
 * Ties each formatted read to a line, column, byte offset and word of its file. beginRead skips
 * white space and notes the start, the conversion runs, and endRead moves the cursor by what was
 * taken. keepWord then goes back for the text and returns the stream to the cursor's offset, so it
 * must run after endRead and before anything else moves the stream without the cursor.
 */
#include "scenario/reading.h"

#include <cctype>
#include <climits>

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

// At the end of the file, or with no file, word and offset stay -1; endRead then leaves the cursor
// as it is.
void beginRead(TextCursor& cursor, ValueRead& read)
{
    skipWhiteSpace(cursor);
    read.spot = cursor.at;
    if (!cursor.in || peekChar(cursor.in) == EOF)
        return;
    read.offset = cursor.offset;
    switch (cursor.place) {
    case TextCursor::Place::BetweenWords: read.word = cursor.words++; break;
    // An earlier read took nothing here, so this is still the word it began and the word count
    // must not grow.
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
    // A count of INT_MAX may be one cut short: the stream knows the length.
    const bool counted = read.delivered && takenIfDelivered < INT_MAX;
    read.taken = counted ? takenIfDelivered : takenByFailure(cursor, read);
    cursor.at.column += read.taken;
    if (cursor.offset >= 0)
        cursor.offset += read.taken;
    // A whole-number read that fails on "-abc" has taken the sign: taken is 1, the place becomes
    // InsideWord and the next read starts mid-word at "a". Had it taken nothing, a fresh word
    // would become AtWordStart, while a place already inside a word would stay so.
    const int next = peekChar(cursor.in);
    if (next == EOF || isSpace(next))
        cursor.place = TextCursor::Place::BetweenWords;
    else if (read.taken > 0)
        cursor.place = TextCursor::Place::InsideWord;
    else if (cursor.place == TextCursor::Place::BetweenWords)
        cursor.place = TextCursor::Place::AtWordStart;
    read.partial = read.delivered && cursor.place == TextCursor::Place::InsideWord;
}

namespace {

// Reads what `read` took, byte by byte: keeps its first TAKEN_KEPT bytes,
// reads it as a whole number if it is one, and returns how many of its bytes
// continue a UTF-8 sequence (no column of their own).
long takeBackTaken(FILE* in, ValueRead& read)
{
    long continuing = 0, digits = 0;
    bool negative = false, whole = read.taken > 0;
    unsigned long long magnitude = 0;
    const unsigned long long most = 9223372036854775808ull;  // -LLONG_MIN
    for (long k = 0; k < read.taken; ++k) {
        const int c = std::fgetc(in);
        if (c == EOF)
            break;
        if (long(read.text.size()) < TAKEN_KEPT)
            read.text += char(c);
        continuing += (c & 0xc0) == 0x80;
        if (k == 0 && (c == '-' || c == '+')) {
            negative = c == '-';
        } else if (c >= '0' && c <= '9') {
            ++digits;
            // Tests before multiplying, so magnitude cannot wrap: after 922337203685477580 a digit
            // 8 still reaches the limit exactly, while a 9 lowers the quotient to
            // 922337203685477579 and is refused.
            if (magnitude > (most - (c - '0')) / 10)
                whole = false;  // beyond a long long
            else
                magnitude = magnitude * 10 + (c - '0');
        } else {
            whole = false;
        }
    }
    read.takenKept = long(read.text.size());
    // The limit itself fits only with a minus sign, as the smallest long long; without one it is
    // one too large.
    read.saidFits = whole && digits > 0 && (negative || magnitude < most);
    read.said = negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
    return continuing;
}

}  // namespace

void keepWord(TextCursor& cursor, ValueRead& read)
{
    if (read.offset < 0 || std::fseek(cursor.in, read.offset, SEEK_SET) != 0)
        return;
    read.text.clear();
    const long continuing = takeBackTaken(cursor.in, read);
    // The cursor counted the bytes taken; a UTF-8 character is one column.
    cursor.at.column -= continuing;
    const long kept = read.takenKept + WORD_KEPT;
    int c;
    while (long(read.text.size()) <= kept && (c = std::fgetc(cursor.in)) != EOF && !isSpace(c))
        read.text += char(c);
    // endRead has already moved this offset past the bytes taken, so the next conversion goes on
    // as if the word had never been reread.
    std::fseek(cursor.in, cursor.offset, SEEK_SET);
}

std::string takenText(const ValueRead& read) { return read.text.substr(0, read.takenKept); }

std::string leftText(const ValueRead& read)
{
    return size_t(read.takenKept) < read.text.size() ? read.text.substr(read.takenKept) : "";
}

bool intOverflows(const ValueRead& read)
{
    if (read.taken < LONGEST_SURE_INT)
        return false;
    // read.value must be set first. "4294967297" delivers 1 and differs from said, so it
    // overflows; "0000000005" is as long but equals its int, so it does not.
    return !read.saidFits || read.said != static_cast<long long>(read.value);
}

bool skipByteOrderMark(FILE* in)
{
    if (!in)
        return false;
    const long start = std::ftell(in);
    unsigned char mark[3];
    if (std::fread(mark, 1, 3, in) == 3 && mark[0] == 0xef && mark[1] == 0xbb && mark[2] == 0xbf)
        return true;
    // Hands back the bytes of a file that is shorter or starts otherwise; the seek also clears the
    // end-of-file state a short fread leaves.
    std::fseek(in, start, SEEK_SET);
    return false;
}

ValueRead restOfFile(TextCursor& cursor)
{
    // A conversion that always fails and touches nothing, so taken stays 0 and the spot is where
    // the leftover word starts.
    ValueRead rest = readValue(cursor, [](int&) { return 0; });
    keepWord(cursor, rest);
    return rest;
}
