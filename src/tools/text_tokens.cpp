/*
 * Splits a stream into words that remember their line and column, and turns those words into
 * checked numbers. Every character goes through nextChar, which keeps the position that placeOf
 * later prints in error messages. wholeField builds on parseNumber and adds the range check.
 */
#include "tools/text_tokens.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

int nextChar(TokenCursor& cursor)
{
    const int c = std::getc(cursor.in);
    if (c == '\n') {
        ++cursor.line;
        cursor.column = 0;
    } else if (c != EOF && (c & 0xc0) != 0x80) {  // a UTF-8 continuation byte is no new column
        ++cursor.column;
    }
    return c;
}

// Skips white space and comments; returns the first character of a word, or EOF.
int skipToWord(TokenCursor& cursor)
{
    for (;;) {
        int c = nextChar(cursor);
        if (cursor.comments && c == '#')
            while (c != EOF && c != '\n')
                c = nextChar(cursor);
        if (c == EOF || !std::isspace(c))
            return c;
    }
}

}  // namespace

bool readToken(TokenCursor& cursor, Token& token)
{
    int c = skipToWord(cursor);
    token.text.clear();
    // Taken now, while the cursor stands on the word's first character; reading the newline that
    // ends the word would already move it to the next line.
    token.line = cursor.line;
    token.column = cursor.column;
    token.endedBySpace = false;
    if (c == EOF)
        return false;
    while (c != EOF && !std::isspace(c) && !(cursor.comments && c == '#')) {
        token.text += char(c);
        // One character past the limit is kept on purpose: it makes parseNumber refuse the word.
        // The rest of the word stays in the stream.
        if (token.text.size() > TOKEN_KEPT)
            return true;
        c = nextChar(cursor);
    }
    if (c == '#') {
        // The '#' goes back so that the next call sees the comment start, and its column is
        // uncounted to match.
        std::ungetc(c, cursor.in);
        --cursor.column;
    }
    token.endedBySpace = c != EOF && c != '#';
    return true;
}

std::string placeOf(const Token& token)
{
    return "linha " + std::to_string(token.line) + ", coluna " + std::to_string(token.column);
}

std::string quoted(const Token& token) { return "\"" + shownToken(token.text) + "\""; }

bool parseNumber(const std::string& text, NumberKind kind, double& value)
{
    if (text.empty() || text.size() > TOKEN_KEPT)
        return false;
    char* end = nullptr;
    if (kind == NumberKind::Real) {
        value = std::strtod(text.c_str(), &end);
        // The whole word must be used up, so "12abc" fails, and so do "inf" and "nan".
        return *end == '\0' && std::isfinite(value);
    }
    const size_t digits = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (digits == text.size())
        return false;
    for (size_t k = digits; k < text.size(); ++k)
        if (!std::isdigit((unsigned char)text[k]))
            return false;
    // strtoll stops at the limits of long long, so an overlong number stays huge and fails the
    // callers' range checks.
    value = double(std::strtoll(text.c_str(), &end, 10));
    return true;
}

std::string wholeField(const Token& token, const char* name, long long most, int& value)
{
    const std::string place = placeOf(token) + ": " + name + " ";
    double number;
    if (!parseNumber(token.text, NumberKind::Whole, number))
        return place + quoted(token) + " nao e um numero inteiro";
    if (number < 1)
        return place + token.text + " deve ser pelo menos 1";
    if (number > double(most))
        return place + token.text + " passa de " + std::to_string(most);
    // Written only once the range checks have passed, so the caller's value is untouched on
    // failure.
    value = int(number);
    return "";
}
