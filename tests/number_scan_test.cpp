#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "scenario/number_scan.h"
#include "support/text_files.h"

namespace {

// What one conversion did: its return, the bytes it took, what the file
// still holds.
struct Outcome {
    int returned;
    int taken;
    std::string rest;
};

std::string restOf(FILE* in)
{
    std::string rest;
    for (int c; (c = std::getc(in)) != EOF;)
        rest += char(c);
    return rest;
}

template <class Value, class Scan>
Outcome scanText(const std::string& text, Scan scan, Value& value)
{
    FILE* in = fileWithText(text);
    int taken = -1;
    const int returned = scan(in, &value, &taken);
    Outcome outcome{returned, returned == 1 ? taken : -1, restOf(in)};
    std::fclose(in);
    return outcome;
}

unsigned floatBits(float value)
{
    unsigned bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct IntRow {
    int returned;
    int value;  // when 1 is returned
    int taken;  // -1 unless 1 is returned
    const char* rest;
    const char* text;
};

// As the GNU C library's "%d%n" reads them, the program's reference on every
// machine: a sign without digits stays taken, numbers beyond a 64-bit long
// saturate before they are cut to an int.
const std::string thousandNines(1000, '9');
const std::string zerosThenSeven = std::string(1000, '0') + "7";
const IntRow intRows[] = {
    {1, 42, 2, " ", "42 "},
    {1, -7, 4, "x", "  -7x"},
    {1, 7, 3, "", "007"},
    {1, 12, 2, ".5", "12.5"},
    {1, 0, 1, "x1A", "0x1A"},
    {0, 0, -1, "x", "-x"},
    {0, 0, -1, "-5", "+-5"},
    {0, 0, -1, "x", "x"},
    {EOF, 0, -1, "", ""},
    {EOF, 0, -1, "", " \n\t "},
    {1, 1, 10, "", "4294967297"},
    {1, -2147483648, 10, "", "2147483648"},
    {1, -1, 20, "", "99999999999999999999"},
    {1, 0, 21, "", "-99999999999999999999"},
    {1, -2, 19, "", "9223372036854775806"},
    {1, -1, 19, "", "9223372036854775807"},
    {1, -1, 19, "", "9223372036854775808"},
    {1, -1, 19, "", "9223372036854775809"},
    {1, 1, 20, "", "-9223372036854775807"},
    {1, 0, 20, "", "-9223372036854775808"},
    {1, 0, 20, "", "-9223372036854775809"},
    {1, -1, 1000, "", thousandNines.c_str()},
    {1, 7, 1001, "", zerosThenSeven.c_str()},
};

struct FloatRow {
    int returned;
    unsigned bits;  // of the value stored, when 1 is returned
    int taken;
    const char* rest;
    const char* text;
};

const unsigned NAN_BITS = 0x7fc00000u, NEGATIVE = 0x80000000u, INF_BITS = 0x7f800000u;

// As the GNU C library's "%f%n" reads them: an exponent letter, a sign after
// it is taken even without the digits it calls for, and the number is what
// precedes it; 0x without a hexadecimal digit (0x. is 0), or a word that only begins as
// nan or inf, fails with all of it taken; the value is the float nearest to
// the exact decimal.
const FloatRow floatRows[] = {
    {1, 0x3fc00000u, 3, "", "1.5"},
    {1, 0x3dcccccdu, 3, "", "0.1"},
    {1, 0x3f000000u, 2, "", ".5"},
    {1, 0x42c80000u, 4, "rgs", "100ergs"},
    {1, 0x3f800000u, 3, "", "1e+"},
    {1, 0x3f800000u, 3, "x", "1e-x"},
    {1, 0x451c4000u, 5, "", "2.5e3"},
    {1, 0x47c35000u, 3, ".5", "1e5.5"},
    {1, 0x3f800000u, 1, ",5", "1,5"},
    {0, 0, -1, "", "."},
    {0, 0, -1, "x", "-.x"},
    {0, 0, -1, "e5", "e5"},
    {0, 0, -1, "", "-"},
    {1, 0x41000000u, 5, "", "0x1p3"},
    {1, 0x40400000u, 7, "", "0x1.8p1"},
    {0, 0, -1, "", "0x"},
    {0, 0, -1, "g", "0xg"},
    {1, 0x00000000u, 3, "p1", "0x.p1"},
    {1, NEGATIVE, 4, "", "-0x."},
    {1, 0x00000000u, 1, "", "0"},
    {1, 0x3f800001u, 34, "", "1.00000005960464477539062500000001"},
    {1, 0x3f800000u, 24, "", "1.0000000596046447753906"},
    {1, INF_BITS, 6, "", "3.5e38"},
    {1, 0x00000001u, 12, "", "1.401298e-45"},
    {1, 0x00000000u, 5, "", "1e-50"},
    {1, NEGATIVE, 4, "", "-0.0"},
    {1, INF_BITS, 3, "", "inf"},
    {1, INF_BITS | NEGATIVE, 9, "", "-Infinity"},
    {1, INF_BITS, 3, "x", "infx"},
    {0, 0, -1, "", "infix"},
    {1, NAN_BITS, 3, "", "nan"},
    {1, NAN_BITS | NEGATIVE, 4, "", "-NaN"},
    {1, NAN_BITS, 3, "(1)", "nan(1)"},
    {0, 0, -1, "", "nax"},
};

// The value a row holds and the value scanned as the row holds it: an
// int's value, a float's bits (a NaN's payload beyond its quiet bit left out).
int expectedValue(const IntRow& row) { return row.value; }
unsigned expectedValue(const FloatRow& row) { return row.bits; }
int heldValue(int value) { return value; }
unsigned heldValue(float value) { return floatBits(value) & (std::isnan(value) ? 0xffc00000u : ~0u); }

// Every row of ROWS read by SCAN into a VALUE.
template <class Value, class Row, size_t N, class Scan>
void checkRows(const Row (&rows)[N], Scan scan, const char* scanner)
{
    for (const Row& row : rows) {
        Value value = 12345;
        const Outcome outcome = scanText(row.text, scan, value);
        EXPECT_EQ(row.returned, outcome.returned) << scanner << " \"" << row.text << "\"";
        EXPECT_EQ(row.taken, outcome.taken) << scanner << " \"" << row.text << "\"";
        EXPECT_EQ(row.rest, outcome.rest) << scanner << " \"" << row.text << "\"";
        if (row.returned == 1) {
            EXPECT_EQ(expectedValue(row), heldValue(value)) << scanner << " \"" << row.text << "\"";
        }
    }
}
template <class Scan>
void checkIntRows(Scan scan, const char* scanner) { checkRows<int>(intRows, scan, scanner); }
template <class Scan>
void checkFloatRows(Scan scan, const char* scanner) { checkRows<float>(floatRows, scan, scanner); }

#ifdef __GLIBC__
// The rows are the GNU C library's own behaviour.
int gnuScanInt(FILE* in, int* target, int* taken) { return std::fscanf(in, "%d%n", target, taken); }
int gnuScanFloat(FILE* in, float* target, int* taken) { return std::fscanf(in, "%f%n", target, taken); }
TEST(NumberScan, TheRowsAreWhatTheGnuLibraryDoes)
{
    checkIntRows(gnuScanInt, "fscanf %d");
    checkFloatRows(gnuScanFloat, "fscanf %f");
}
#endif

// The readers' conversion, whichever C library is under it.
TEST(NumberScan, WholeNumbersAsTheGnuLibraryReadsThem) { checkIntRows(scanInt, "scanInt"); }
TEST(NumberScan, RealsAsTheGnuLibraryReadsThem) { checkFloatRows(scanFloat, "scanFloat"); }

// The program's own scanner, which reads every whole number and, in the web
// build, the reals: the same rows hold.
TEST(NumberScan, OwnScannerReadsWholeNumbersTheGnuWay) { checkIntRows(scanIntOwn, "scanIntOwn"); }
TEST(NumberScan, OwnScannerReadsRealsTheGnuWay) { checkFloatRows(scanFloatOwn, "scanFloatOwn"); }

}  // namespace
