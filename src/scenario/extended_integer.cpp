#include "scenario/extended_integer.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// The small steps below are inlined even in a build made for size.
#define INLINE [[gnu::always_inline]] inline

constexpr int BIAS = 16383;
constexpr int ALL_ONES = 0x7fff;  // the exponent of infinities and NaNs
constexpr std::uint16_t SIGN = 0x8000;
constexpr std::uint64_t LEADING_BIT = std::uint64_t(1) << 63;
constexpr std::uint64_t QUIET_BIT = std::uint64_t(1) << 62;

// A binary format's grid: its significand's bits, the exponent of the last
// place of its smallest subnormal and the exponent of its largest finite
// value's leading bit.
struct Format {
    int precision;
    int lowestExponent;
    int highestExponent;
};
constexpr Format EXTENDED{64, 1 - BIAS - 63, BIAS};
constexpr Format DOUBLE{53, -1074, 1023};

// An unsigned 128-bit integer.
struct Wide {
    std::uint64_t high, low;
};

INLINE int atLeast(int v, int least) { return v < least ? least : v; }

INLINE int leadingZeros(std::uint64_t v) { return __builtin_clzll(v); }  // v nonzero

INLINE int leadingZeros(Wide v) { return v.high ? leadingZeros(v.high) : 64 + leadingZeros(v.low); }

INLINE Wide product(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t aLow = a & 0xffffffff, aHigh = a >> 32, bLow = b & 0xffffffff, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow;
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xffffffff) + (highLow & 0xffffffff);
    return {aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32), (middle << 32) | (lowLow & 0xffffffff)};
}

INLINE Wide plus(Wide a, Wide b)
{
    const std::uint64_t low = a.low + b.low;
    return {a.high + b.high + (low < a.low), low};
}

INLINE Wide minus(Wide a, Wide b)  // a >= b
{
    return {a.high - b.high - (a.low < b.low), a.low - b.low};
}

INLINE Wide shiftedLeft(Wide v, int n)  // 0 <= n < 64
{
    return n == 0 ? v : Wide{(v.high << n) | (v.low >> (64 - n)), v.low << n};
}

// v shifted right by n >= 0, the bits shifted out ORed into the last one
// (kept odd when anything was lost), which rounds as v itself does at any
// place two or more bits above it.
INLINE Wide shiftedRightSticky(Wide v, int n)
{
    if (n == 0)
        return v;
    if (n < 64)
        return {v.high >> n, (v.high << (64 - n)) | (v.low >> n) | ((v.low << (64 - n)) != 0)};
    if (n == 64)
        return {0, v.high | (v.low != 0)};
    if (n < 128)
        return {0, (v.high >> (n - 64)) | (((v.high << (128 - n)) | v.low) != 0)};
    return {0, (v.high | v.low) != 0};
}

// A value rounded onto a format's grid: significand × 2^exponent, the
// significand below 2^precision (below 2^(precision - 1) for subnormals and
// zero); too large for the format when overflow.
struct Rounded {
    std::uint64_t significand;
    int exponent;
    bool overflow;
};

// v × 2^exponent (v nonzero) rounded to nearest, ties to even, on FORMAT's grid.
Rounded rounded(Wide v, int exponent, Format format)
{
    // v's leading bit moved to the top: the kept bits are its first
    // precision ones, fewer for a subnormal, and the rest decide.
    const int shift = leadingZeros(v);
    v = shift < 64 ? shiftedLeft(v, shift) : Wide{v.low << (shift - 64), 0};
    int last = exponent - shift + 128 - format.precision;  // the exponent of the kept bits' last place
    const int subnormalLoss = format.lowestExponent > last ? format.lowestExponent - last : 0;
    last += subnormalLoss;
    const int below = 64 - format.precision + subnormalLoss;  // v.high's bits under the kept ones
    std::uint64_t kept = 0, rest = 0;  // the rest's leading bits at its top
    bool sticky = v.low != 0;          // whether any bit under those is set
    if (below == 0) {
        kept = v.high;
        rest = v.low;
        sticky = false;
    } else if (below < 64) {
        kept = v.high >> below;
        rest = v.high << (64 - below);
    } else if (below == 64) {
        rest = v.high;
    }  // else under half the smallest subnormal's unit: kept and rest nothing
    // Up when over half a unit, or at half of one with kept odd (computed
    // without a branch, as it goes either way as often).
    const bool up = (rest > LEADING_BIT) | ((rest == LEADING_BIT) & (sticky | (kept & 1)));
    kept += up;
    const std::uint64_t carried = format.precision == 64 ? 0 : std::uint64_t(1) << format.precision;
    if (up && kept == carried) {  // up to the next power of two
        kept = std::uint64_t(1) << (format.precision - 1);
        ++last;
    }
    const bool overflow = kept != 0 && last + 63 - leadingZeros(kept) > format.highestExponent;
    return {kept, last, overflow};
}

INLINE bool negative(IntegerExtended e) { return e.signAndExponent & SIGN; }
INLINE int biasedExponent(IntegerExtended e) { return e.signAndExponent & ALL_ONES; }
INLINE bool isNan(IntegerExtended e) { return biasedExponent(e) == ALL_ONES && (e.significand << 1) != 0; }
INLINE bool isInfinite(IntegerExtended e) { return biasedExponent(e) == ALL_ONES && (e.significand << 1) == 0; }
INLINE bool isZero(IntegerExtended e) { return biasedExponent(e) == 0 && e.significand == 0; }
INLINE bool isNormal(IntegerExtended e) { return static_cast<unsigned>(biasedExponent(e) - 1) < ALL_ONES - 1; }

INLINE IntegerExtended made(bool isNegative, int biased, std::uint64_t significand)
{
    return {significand, static_cast<std::uint16_t>((isNegative ? SIGN : 0) | biased)};
}

INLINE IntegerExtended zero(bool isNegative) { return made(isNegative, 0, 0); }
INLINE IntegerExtended infinity(bool isNegative) { return made(isNegative, ALL_ONES, LEADING_BIT); }

// What x87 gives for an invalid operation (infinity - infinity, 0 × infinity).
IntegerExtended indefinite() { return made(true, ALL_ONES, LEADING_BIT | QUIET_BIT); }

// The NaN an operation with a NaN operand gives, as x87 chooses: of two, the
// one with the larger significand (a quiet one's is larger than a signalling
// one's), the positive one of two alike; made quiet.
IntegerExtended nanOf(IntegerExtended a, IntegerExtended b)
{
    IntegerExtended chosen = !isNan(b) || (isNan(a) && a.significand > b.significand) ? a
                             : !isNan(a) || a.significand < b.significand                ? b
                                                                                         : negative(a) ? b : a;
    chosen.significand |= QUIET_BIT;
    return chosen;
}

// A finite value as significand × 2^exponent, the significand normalised
// (its top bit set) unless it is zero.
struct Finite {
    bool isNegative;
    int exponent;
    std::uint64_t significand;
};

INLINE Finite finite(IntegerExtended e)
{
    Finite f{negative(e), atLeast(biasedExponent(e), 1) - BIAS - 63, e.significand};
    if (f.significand && !(f.significand & LEADING_BIT)) {
        const int shift = leadingZeros(f.significand);
        f.significand <<= shift;
        f.exponent -= shift;
    }
    return f;
}

INLINE IntegerExtended packed(bool isNegative, Rounded r)
{
    if (r.overflow)
        return infinity(isNegative);
    const int biased = r.significand & LEADING_BIT ? r.exponent + 63 + BIAS : 0;
    return made(isNegative, biased, r.significand);
}

// A binary interchange value (float, double) from its fields, exactly.
IntegerExtended fromBinary(bool isNegative, int biased, std::uint64_t fraction, int fractionBits, int allOnes)
{
    if (biased == allOnes)
        return made(isNegative, ALL_ONES, LEADING_BIT | (fraction ? QUIET_BIT : 0) | fraction << (63 - fractionBits));
    if (biased != 0)  // normal: the same value with a wider exponent and more bits after it
        return made(isNegative, biased - allOnes / 2 + BIAS, LEADING_BIT | fraction << (63 - fractionBits));
    if (fraction == 0)
        return zero(isNegative);
    return packed(isNegative, rounded({0, fraction}, 1 - allOnes / 2 - fractionBits, EXTENDED));  // subnormal
}

// a + b, where b is already negated for a subtraction.
IntegerExtended sum(IntegerExtended a, IntegerExtended b)
{
    if (isInfinite(a) || isInfinite(b)) {
        if (isInfinite(a) && isInfinite(b) && negative(a) != negative(b))
            return indefinite();
        return isInfinite(a) ? a : b;
    }
    if (isZero(b))
        return isZero(a) ? zero(negative(a) && negative(b)) : a;
    if (isZero(a))
        return b;
    Finite x = finite(a), y = finite(b);
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand))
        std::swap(x, y);
    // Both scaled by 2^63, leaving a bit for the carry and 63 below the
    // significands, so that the smaller one shifted right loses bits only
    // when it cannot move the sum's leading bit.
    const Wide larger{x.significand >> 1, x.significand << 63};
    const Wide smaller = shiftedRightSticky({y.significand >> 1, y.significand << 63}, x.exponent - y.exponent);
    const Wide total = x.isNegative == y.isNegative ? plus(larger, smaller) : minus(larger, smaller);
    if (total.high == 0 && total.low == 0)
        return zero(false);  // exact cancellation, rounding to nearest
    return packed(x.isNegative, rounded(total, x.exponent - 63, EXTENDED));
}

}  // namespace

IntegerExtended::IntegerExtended(float v)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    *this = fromBinary(bits >> 31, (bits >> 23) & 0xff, bits & 0x7fffff, 23, 0xff);
}

IntegerExtended::IntegerExtended(double v)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    *this = fromBinary(bits >> 63, (bits >> 52) & 0x7ff, bits & 0xfffffffffffff, 52, 0x7ff);
}

IntegerExtended::operator double() const
{
    std::uint64_t bits = negative(*this) ? LEADING_BIT : 0;
    const std::uint64_t fractionMask = 0xfffffffffffff;
    if (biasedExponent(*this) == ALL_ONES) {
        bits |= std::uint64_t(0x7ff) << 52;
        if (isNan(*this))  // its payload cut, made quiet
            bits |= ((significand >> 11) & fractionMask) | std::uint64_t(1) << 51;
    } else if (!isZero(*this)) {
        const Finite f = finite(*this);
        const Rounded r = rounded({0, f.significand}, f.exponent, DOUBLE);
        if (r.overflow)
            bits |= std::uint64_t(0x7ff) << 52;
        else if (r.significand >> 52)
            bits |= std::uint64_t(r.exponent + 52 + 1023) << 52 | (r.significand & fractionMask);
        else
            bits |= r.significand;  // a subnormal, or zero
    }
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

IntegerExtended operator+(IntegerExtended a, IntegerExtended b)
{
    return isNan(a) || isNan(b) ? nanOf(a, b) : sum(a, b);
}

IntegerExtended operator-(IntegerExtended a, IntegerExtended b)
{
    return isNan(a) || isNan(b) ? nanOf(a, b) : sum(a, -b);
}

IntegerExtended operator-(IntegerExtended a)
{
    a.signAndExponent ^= SIGN;
    return a;
}

IntegerExtended operator*(IntegerExtended a, IntegerExtended b)
{
    const bool isNegative = negative(a) != negative(b);
    if (!isNormal(a) || !isNormal(b)) {
        if (isNan(a) || isNan(b))
            return nanOf(a, b);
        if (isInfinite(a) || isInfinite(b))
            return isZero(a) || isZero(b) ? indefinite() : infinity(isNegative);
        if (isZero(a) || isZero(b))
            return zero(isNegative);
    }
    const Finite x = finite(a), y = finite(b);
    return packed(isNegative, rounded(product(x.significand, y.significand), x.exponent + y.exponent, EXTENDED));
}

long double integerExtendedValue(IntegerExtended e)
{
    const long double magnitude =
        isNan(e) ? std::numeric_limits<long double>::quiet_NaN()
        : isInfinite(e) ? std::numeric_limits<long double>::infinity()
                        : std::ldexp(static_cast<long double>(e.significand), atLeast(biasedExponent(e), 1) - BIAS - 63);
    return negative(e) ? -magnitude : magnitude;
}
