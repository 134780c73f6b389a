#pragma once

#include <cstdint>

// x86's extended precision done in integer arithmetic: the value held as x86
// stores its long double (a 64-bit significand with its leading bit explicit,
// a 15-bit exponent, a sign), each operation rounded once to nearest, ties to
// even, with x86's subnormals, signed zeros, infinities and NaNs. It is
// Extended where long double is not x86's (scenario/extended.h); the x86
// build compiles it as well, for the unit tests to hold it against the
// hardware's long double.
struct IntegerExtended {
    IntegerExtended() = default;
    [[gnu::always_inline]] constexpr IntegerExtended(std::uint64_t significandBits, std::uint16_t signAndExponentBits)
        : significand(significandBits), signAndExponent(signAndExponentBits)
    {
    }
    IntegerExtended(float v);   // exact
    IntegerExtended(double v);  // exact
    explicit operator double() const;  // rounded to nearest, ties to even

    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;  // the sign in the top bit; the exponent biased by 16383
};

IntegerExtended operator+(IntegerExtended a, IntegerExtended b);
IntegerExtended operator-(IntegerExtended a, IntegerExtended b);
IntegerExtended operator*(IntegerExtended a, IntegerExtended b);
IntegerExtended operator-(IntegerExtended a);

// A finite constant already on the 64-bit grid (a hexadecimal literal of 16
// digits), as x86 holds it; zero is +0.
constexpr IntegerExtended integerExtendedConstant(long double onGrid)
{
    if (onGrid == 0)
        return {};
    const bool negative = onGrid < 0;
    long double scaled = negative ? -onGrid : onGrid;
    int exponent = 16383 + 63;  // biased, of the leading bit once scaled is in [2^63, 2^64)
    for (; scaled >= 0x1p64L; ++exponent)
        scaled *= 0.5L;
    for (; scaled < 0x1p63L && exponent > 1; --exponent)
        scaled *= 2;
    const int biased = scaled < 0x1p63L ? 0 : exponent;  // a subnormal keeps the lowest exponent's scale
    return {static_cast<std::uint64_t>(scaled), static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased)};
}

// The value as this machine's long double, for comparing: exact, as x86's
// long double or a quadruple holds every value on the 64-bit grid.
long double integerExtendedValue(IntegerExtended e);
