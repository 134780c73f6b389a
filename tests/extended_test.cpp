#include <gtest/gtest.h>

#include "scenario/extended.h"
#include "scenario/extended_integer.h"
#include "scenario/state.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Exact results rounded once to a 64-bit significand, computed with exact
// rationals; a wider type rounded twice (first to 113 bits) gets the second
// column instead, one unit off.
TEST(Extended, ProductsAndSumsAreRoundedOnceToSixtyFourBits)
{
    struct Row {
        long double expected;
        long double twiceRounded;
        char operation;
        long double a, b;
    };
    const Row rows[] = {
        {0x8000000000000001p-62L, 0x8000000000000002p-62L, '*', 0x8000000000000002p-63L, 0xffffffffffffffffp-63L},
        {-0x8000000000000001p-62L, -0x8000000000000002p-62L, '*', -0x8000000000000002p-63L, 0xffffffffffffffffp-63L},
        {0x8000000000000001p-62L, 0x8000000000000002p-62L, '+', 0x8000000000000001p-62L, 0xffffffffffffffffp-127L},
        {-0x8000000000000001p-62L, -0x8000000000000002p-62L, '-', -0x8000000000000001p-62L, 0xffffffffffffffffp-127L},
        // Exact ties go to the even neighbour.
        {0x8000000000000000p-63L, 0x8000000000000000p-63L, '+', 1.0L, 0x1p-64L},
        {0x8000000000000002p-63L, 0x8000000000000002p-63L, '+', 0x8000000000000001p-63L, 0x1p-64L},
        {0.0L, 0.0L, '-', 0x8000000000000001p-63L, 0x8000000000000001p-63L},
    };
    for (const Row& row : rows) {
        const Extended a = extendedConstant(row.a), b = extendedConstant(row.b);
        const Extended result = row.operation == '*' ? a * b : row.operation == '+' ? a + b : a - b;
        EXPECT_EQ(row.expected, extendedValue(result)) << row.operation << " " << double(row.a);
    }
}

// toRadians(d): d * PI and then * (1/180) on the 64-bit grid, then to double;
// the expected doubles come from exact rationals. Rounded through 113 bits
// each would end one unit lower.
TEST(Extended, DegreesBecomeRadiansAsOnX86)
{
    struct Row {
        double expected;
        double degrees;
    };
    const Row rows[] = {
        {-0x1.8da0690e1e7b4p+1, -177.98692321777344},
        {-0x1.068dde6242ddcp+0, -58.76268005371094},
        {-0x1.33b20678a4a46p+2, -275.4632568359375},
        {0x1.08bbca13a51cep+2, 237.00180053710938},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, toRadians(row.degrees)) << row.degrees;
}

// The integer form against x86's own long double: every result of +, -, *,
// negation and the conversions, bit for bit. On x86 each one is compared with
// the hardware's, and the hardware's results are summed up in a digest; the
// digests below are those x86 gave, which the web build's integer form must
// give too.
struct Bits {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    bool operator==(const Bits& o) const { return significand == o.significand && signAndExponent == o.signAndExponent; }
};

Bits bitsOf(IntegerExtended e) { return {e.significand, e.signAndExponent}; }

Bits bitsOf(double d)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return {bits, 0};
}

std::string shown(Bits b)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04x:%016llx", b.signAndExponent, static_cast<unsigned long long>(b.significand));
    return text;
}

IntegerExtended integerOf(Bits b) { return {b.significand, b.signAndExponent}; }

#if defined(__x86_64__) || defined(__i386__)
Bits bitsOf(long double v)
{
    Bits b{0, 0};
    std::memcpy(&b.significand, &v, sizeof b.significand);
    std::memcpy(&b.signAndExponent, reinterpret_cast<const char*>(&v) + 8, sizeof b.signAndExponent);
    return b;
}

long double hardwareOf(Bits b)
{
    long double v = 0;
    std::memcpy(&v, &b.significand, sizeof b.significand);
    std::memcpy(reinterpret_cast<char*>(&v) + 8, &b.signAndExponent, sizeof b.signAndExponent);
    return v;
}
#endif

// The results of one pair of operands: a + b, a - b, a * b, -a, and each of
// them and a rounded to double (the doubles' bits in the significand).
std::vector<Bits> resultsOf(IntegerExtended a, IntegerExtended b)
{
    const IntegerExtended made[] = {a + b, a - b, a * b, -a};
    std::vector<Bits> results;
    for (const IntegerExtended& e : made)
        results.push_back(bitsOf(e));
    results.push_back(bitsOf(static_cast<double>(a)));
    for (const IntegerExtended& e : made)
        results.push_back(bitsOf(static_cast<double>(e)));
    return results;
}

#if defined(__x86_64__) || defined(__i386__)
std::vector<Bits> resultsOf(long double a, long double b)
{
    // Through volatile, so that none of it is worked out by the compiler.
    volatile long double x = a, y = b;
    const long double made[] = {x + y, x - y, x * y, -x};
    std::vector<Bits> results;
    for (long double e : made)
        results.push_back(bitsOf(e));
    results.push_back(bitsOf(static_cast<double>(x)));
    for (long double e : made)
        results.push_back(bitsOf(static_cast<double>(e)));
    return results;
}
#endif

const char* const RESULT_NAMES[] = {"a + b", "a - b", "a * b", "-a", "double(a)", "double(a + b)", "double(a - b)",
                                    "double(a * b)", "double(-a)"};

// Compares the integer form's results for a and b with the hardware's (on
// x86) and adds the expected ones to the digest.
struct Comparison {
    std::uint64_t digest = 0xcbf29ce484222325;
    int failures = 0;

    void add(Bits b)
    {
        for (std::uint64_t part : {b.significand, std::uint64_t(b.signAndExponent)})
            digest = (digest ^ part) * 0x100000001b3;
    }

    void compare(Bits a, Bits b)
    {
        const std::vector<Bits> integer = resultsOf(integerOf(a), integerOf(b));
        std::vector<Bits> expected = integer;
#if defined(__x86_64__) || defined(__i386__)
        expected = resultsOf(hardwareOf(a), hardwareOf(b));
#endif
        for (std::size_t k = 0; k < expected.size(); ++k) {
            add(expected[k]);
            if (!(integer[k] == expected[k]) && ++failures <= 20)
                ADD_FAILURE() << RESULT_NAMES[k] << " of a = " << shown(a) << ", b = " << shown(b) << ": "
                              << shown(integer[k]) << ", x86 " << shown(expected[k]);
        }
    }
};

// Operands given on the 64-bit grid, and pairs of floats and of doubles
// converted exactly.
Bits constantBits(long double onGrid) { return bitsOf(integerExtendedConstant(onGrid)); }
Bits fromFloat(float f) { return bitsOf(IntegerExtended(f)); }
Bits fromDouble(double d) { return bitsOf(IntegerExtended(d)); }

TEST(Extended, IntegerFormIsX86OnHardCases)
{
    const long double inf = std::numeric_limits<long double>::infinity();
    struct Row {
        const char* what;
        Bits a, b;
    };
    const Row rows[] = {
        {"a tie to even, down", constantBits(1.0L), constantBits(0x1p-64L)},
        {"a tie to even, up", constantBits(0x8000000000000001p-63L), constantBits(0x1p-64L)},
        {"just over a tie: the sticky bit", constantBits(1.0L), constantBits(0x8000000000000001p-127L)},
        {"just under a tie", constantBits(1.0L), constantBits(0xffffffffffffffffp-129L)},
        {"far below the last place", constantBits(1.0L), constantBits(0x1p-200L)},
        {"a carry to a new power of two", constantBits(0xffffffffffffffffp-63L), constantBits(0x1p-64L)},
        {"a carry from rounding a product", constantBits(0xffffffffffffffffp-63L),
         constantBits(0xffffffffffffffffp-63L)},
        {"cancellation to zero", constantBits(0x8000000000000001p-63L), constantBits(-0x8000000000000001p-63L)},
        {"cancellation to the last bits", constantBits(0x8000000000000001p-63L), constantBits(0xffffffffffffffffp-64L)},
        {"a borrow past the leading bit", constantBits(1.0L), constantBits(-0x8000000000000001p-128L)},
        {"a product rounded once", constantBits(0x8000000000000002p-63L), constantBits(0xffffffffffffffffp-63L)},
        {"signs", constantBits(-0x8000000000000002p-63L), constantBits(0xffffffffffffffffp-63L)},
        {"an exact product of two floats", fromFloat(16777215.0f), fromFloat(-16777213.0f)},
        {"floats at their ends", fromFloat(std::numeric_limits<float>::denorm_min()), fromFloat(3.4028235e38f)},
        {"doubles as toRadians takes them", fromDouble(-177.98692321777344), fromDouble(3.141592654)},
        {"an exponent 16,000 apart", constantBits(0x1p8000L), constantBits(-0x1p-8000L)},
        {"overflow", constantBits(0xffffffffffffffffp16320L), constantBits(0x1p1L)},
        {"overflow by rounding", constantBits(0xffffffffffffffffp16320L), constantBits(0x8000000000000001p-63L)},
        {"underflow to subnormals", constantBits(0x8000000000000003p-8300L), constantBits(-0xc000000000000001p-8200L)},
        {"underflow to zero", constantBits(0x1p-9000L), constantBits(-0x1p-9000L)},
        {"subnormals added", constantBits(0x1p-16445L), constantBits(0x3p-16445L)},
        {"the smallest normal from subnormals", constantBits(0x7fffffffffffffffp-16445L), constantBits(0x1p-16445L)},
        {"to double: a tie to even", constantBits(0x8000000000000400p-63L), constantBits(0x8000000000000c00p-63L)},
        {"to double: a carry", constantBits(0xfffffffffffffc00p-63L), constantBits(0xfffffffffffff800p-63L)},
        {"to double: subnormals", constantBits(0x8000000000000000p-1137L), constantBits(0xc000000000000001p-1138L)},
        {"to double: below its smallest", constantBits(0x8000000000000000p-1138L), constantBits(0x8000000000000001p-1139L)},
        {"to double: overflow", constantBits(0xfffffffffffffc00p961L), constantBits(0xfffffffffffff800p961L)},
        {"zeros of both signs", constantBits(0.0L), bitsOf(-integerExtendedConstant(0.0L))},
        {"negative zeros", bitsOf(-integerExtendedConstant(0.0L)), bitsOf(-integerExtendedConstant(0.0L))},
        {"a zero and a number", constantBits(0.0L), constantBits(-3.0L)},
        {"infinities of both signs", fromDouble(double(inf)), fromDouble(-double(inf))},
        {"infinity times zero", fromDouble(-double(inf)), constantBits(0.0L)},
        {"infinity and a number", fromDouble(double(inf)), constantBits(-0x1p16000L)},
        {"a quiet NaN", fromDouble(std::numeric_limits<double>::quiet_NaN()), constantBits(1.0L)},
        {"a signalling NaN made quiet", constantBits(1.0L), fromDouble(std::numeric_limits<double>::signaling_NaN())},
        {"two NaNs, the larger significand", {0xc000000000000001, 0xffff}, {0xc000000000000002, 0x7fff}},
        {"two NaNs alike but for the sign", {0xc000000000000001, 0xffff}, {0xc000000000000001, 0x7fff}},
        {"a NaN's payload to double", {0xc123456789abcdef, 0x7fff}, fromFloat(-0.0f)},
    };
    Comparison comparison;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        comparison.compare(row.a, row.b);
    }
    EXPECT_EQ(0x42cb87a5f24fca23u, comparison.digest) << std::hex << comparison.digest;
}

// Constants on the grid are held as x86 holds them, and their values come back.
TEST(Extended, ConstantsAreHeldAsX86HoldsThem)
{
    const long double constants[] = {1.0L, -3.0L, 0xb.60b60b60b60b60bp-11L, 0xffffffffffffffffp16320L,
                                     0x8000000000000001p-16445L, 0x1p-16382L, 0x7fffffffffffffffp-16445L,
                                     0x1p-16445L, -0x3p-16445L};
    for (const long double c : constants) {
        EXPECT_EQ(c, integerExtendedValue(integerExtendedConstant(c))) << double(c);
#if defined(__x86_64__) || defined(__i386__)
        EXPECT_EQ(shown(bitsOf(c)), shown(constantBits(c))) << double(c);
#endif
    }
}

// A fixed-seed generator (splitmix64).
struct Generator {
    std::uint64_t state = 41;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

// A significand with a shape where rounding is hard: a power of two, all
// ones, a few leading bits, a tie or a near-tie at any place, or any bits.
std::uint64_t shapedSignificand(Generator& g)
{
    const std::uint64_t bits = g.next();
    const int place = 1 + g.below(63);
    const std::uint64_t below = (std::uint64_t(1) << place) - 1;
    std::uint64_t s = bits;
    switch (g.below(7)) {
    case 0: s = 0; break;
    case 1: s = ~std::uint64_t(0); break;
    case 2: s = bits & ~below; break;
    case 3: s = (bits & ~below) | std::uint64_t(1) << (place - 1); break;
    case 4: s = (bits & ~below) | (below >> 1); break;
    case 5: s = (bits & ~below) | std::uint64_t(1) << (place - 1) | 1; break;
    default: break;
    }
    return s | std::uint64_t(1) << 63;
}

// A biased exponent: near 1, anywhere, or near either end of the range.
int anyExponent(Generator& g)
{
    switch (g.below(4)) {
    case 0: return 16383 - 80 + g.below(160);
    case 1: return 1 + g.below(0x7ffe);
    case 2: return g.below(80);
    default: return 0x7ffe - g.below(80);
    }
}

Bits extendedWith(Generator& g, int biased)
{
    biased = biased < 0 ? 0 : biased > 0x7ffe ? 0x7ffe : biased;
    std::uint64_t significand = shapedSignificand(g);
    if (biased == 0)
        significand >>= 1 + g.below(63);
    const std::uint16_t sign = g.below(2) ? 0x8000 : 0;
    return {significand, static_cast<std::uint16_t>(sign | biased)};
}

// An operand: any value of the format, now and then a zero, an infinity, a
// NaN, a float or a double.
Bits anyOperand(Generator& g)
{
    const std::uint64_t bits = g.next();
    switch (g.below(40)) {
    case 0: return {0, static_cast<std::uint16_t>(bits & 0x8000)};
    case 1: return {std::uint64_t(1) << 63, static_cast<std::uint16_t>(0x7fff | (bits & 0x8000))};
    case 2: return {(bits | std::uint64_t(1) << 63) | (g.below(2) ? std::uint64_t(1) : 0),
                    static_cast<std::uint16_t>(0x7fff | (bits & 0x8000))};
    case 3: case 4: case 5: {
        std::uint32_t word = static_cast<std::uint32_t>(bits);
        float f = 0;
        std::memcpy(&f, &word, sizeof f);
        return fromFloat(f);
    }
    case 6: case 7: case 8: {
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return fromDouble(d);
    }
    default: return extendedWith(g, anyExponent(g));
    }
}

// A second operand for a: unrelated; a's exponent give or take 130 (sums
// that round, carry or cancel); a itself a few last bits off (cancellation);
// or one whose product with a lands by the ends of the range or of double's.
Bits secondOperand(Generator& g, Bits a)
{
    const int aExponent = a.signAndExponent & 0x7fff;
    switch (g.below(5)) {
    case 0: return anyOperand(g);
    case 1: return extendedWith(g, aExponent - 130 + g.below(261));
    case 2: {
        Bits b = a;
        const std::uint64_t flipped = g.next();  // each draw a statement of its own, in a fixed order
        b.significand ^= flipped & ((std::uint64_t(1) << g.below(64)) - 1);
        b.signAndExponent ^= g.below(2) ? 0x8000 : 0;
        return b;
    }
    default: {
        const int ends[] = {-16445, -16382, 16383, -1074, -1022, 1023};
        const int end = ends[g.below(6)];
        const int target = end - 3 + g.below(7);
        return extendedWith(g, target - (aExponent - 16383) + 16383 - 63 * (g.below(2)));
    }
    }
}

TEST(Extended, IntegerFormIsX86OverManyOperands)
{
    Generator g;
    Comparison comparison;
    Bits previous = anyOperand(g);
    for (int k = 0; k < 300000 && comparison.failures <= 20; ++k) {
        // Now and then a result taken on as the next operand.
        const Bits a = g.below(4) ? anyOperand(g) : previous;
        const Bits b = secondOperand(g, a);
        comparison.compare(a, b);
        previous = bitsOf(integerOf(a) * integerOf(b) + integerOf(a));
    }
    EXPECT_EQ(0, comparison.failures);
    EXPECT_EQ(0xb2b7a6ed6724e80bu, comparison.digest) << std::hex << comparison.digest;
}

}  // namespace
