#include "scenario/number_scan.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

// Whole numbers are always read by the program's own scanner: the GNU C
// library's holds every digit of a number in memory, so a terrain file of
// one endless number would cost its length.
int scanInt(FILE* in, int* target, int* taken) { return scanIntOwn(in, target, taken); }

#ifdef __GLIBC__
int scanFloat(FILE* in, float* target, int* taken) { return std::fscanf(in, "%f%n", target, taken); }
#else
int scanFloat(FILE* in, float* target, int* taken) { return scanFloatOwn(in, target, taken); }
#endif

namespace {

// The characters of one conversion as they are taken from the file, with
// the one character of look-ahead that the C library gives back.
struct Taking {
    FILE* in;
    long long taken = 0;  // a word may be longer than an int counts
    int next = EOF;
    std::string text;
    void read()
    {
        next = std::getc(in);
        if (next != EOF)
            ++taken;
    }
    void keep()
    {
        text += char(next);
        read();
    }
    void giveBack()
    {
        if (next != EOF) {
            std::ungetc(next, in);
            --taken;
        }
    }
    bool nextIs(char lower) const { return next != EOF && std::tolower(next) == lower; }
};

// White space before the conversion; false at the end of the file.
bool startConversion(Taking& t)
{
    t.read();
    while (t.next != EOF && std::isspace(t.next))
        t.read();
    return t.next != EOF;
}

void takeSign(Taking& t)
{
    if (t.next == '-' || t.next == '+')
        t.keep();
}

int succeed(Taking& t, int* taken)
{
    t.giveBack();
    *taken = int(std::min<long long>(t.taken, INT_MAX));
    return 1;
}

int fail(Taking& t)
{
    t.giveBack();
    return 0;
}

// The letters of `word` after its first; false at the first that differs
// (taken, as the C library leaves it).
bool takeLetters(Taking& t, const char* word)
{
    for (const char* letter = word + 1; *letter; ++letter) {
        t.read();
        if (!t.nextIs(*letter))
            return false;
    }
    t.read();
    return true;
}

// nan, inf or infinity, in any case: the rest of the word once its first
// letter is next. A word that goes otherwise fails with its letters taken,
// the one that differs too.
int scanSpecial(Taking& t, bool negative, float* target, int* taken)
{
    const bool isNan = t.nextIs('n');
    if (!takeLetters(t, isNan ? "nan" : "inf"))
        return 0;
    if (!isNan && t.nextIs('i') && !takeLetters(t, "inity"))
        return 0;
    const float magnitude = isNan ? std::nanf("") : INFINITY;
    *target = negative ? -magnitude : magnitude;
    return succeed(t, taken);
}

// Digits with one point, then one exponent letter with an optional sign and
// digits; hexadecimal digits after 0x (at least one), with p as the exponent
// letter. Whatever was
// taken then goes to strtof, which reads the longest number it starts with:
// "1e" stores 1 and leaves nothing of the two characters in the file.
int scanDigits(Taking& t, float* target, int* taken)
{
    bool hex = false, gotDigit = false, gotPoint = false, gotExponent = false;
    if (t.next == '0') {
        t.keep();
        gotDigit = true;
        if (t.nextIs('x')) {
            t.keep();
            hex = true;
            gotDigit = false;
        }
    }
    const char exponentLetter = hex ? 'p' : 'e';
    for (;;) {
        const int c = t.next;
        if (c != EOF && std::isdigit(c))
            gotDigit = true;
        else if (c != EOF && hex && !gotExponent && std::isxdigit(c))
            gotDigit = true;
        else if (gotExponent && std::tolower(t.text.back()) == exponentLetter && (c == '-' || c == '+'))
            ;
        else if (gotDigit && !gotExponent && t.nextIs(exponentLetter))
            gotExponent = gotPoint = true;
        else if (c == '.' && !gotPoint)
            gotPoint = true;
        else
            break;
        t.keep();
    }
    if (!gotDigit && !(hex && gotPoint))  // "0x." reads as 0, as the C library reads it
        return fail(t);
    *target = std::strtof(t.text.c_str(), nullptr);
    return succeed(t, taken);
}

}  // namespace

int scanIntOwn(FILE* in, int* target, int* taken)
{
    Taking t{in, 0, EOF, {}};
    if (!startConversion(t))
        return EOF;
    const bool negative = t.next == '-';
    takeSign(t);
    // Read as the 64-bit long it is there, saturated, then cut to an int;
    // digit by digit, so that a number of any length costs no memory.
    const unsigned long long most = negative ? 0ull - static_cast<unsigned long long>(LLONG_MIN) : LLONG_MAX;
    unsigned long long magnitude = 0;
    bool gotDigit = false;
    while (t.next != EOF && std::isdigit(t.next)) {
        gotDigit = true;
        const unsigned digit = unsigned(t.next - '0');
        magnitude = magnitude > (most - digit) / 10 ? most : magnitude * 10 + digit;
        t.read();
    }
    if (!gotDigit)
        return fail(t);
    const long long value = negative ? static_cast<long long>(0ull - magnitude) : static_cast<long long>(magnitude);
    *target = static_cast<int>(value);
    return succeed(t, taken);
}

int scanFloatOwn(FILE* in, float* target, int* taken)
{
    Taking t{in, 0, EOF, {}};
    if (!startConversion(t))
        return EOF;
    const bool negative = t.next == '-';
    takeSign(t);
    if (t.nextIs('n') || t.nextIs('i'))
        return scanSpecial(t, negative, target, taken);
    return scanDigits(t, target, taken);
}
