#pragma once

// Extended precision: a 64-bit significand, every operation rounded to
// nearest, ties to even. On x86 that is the hardware's long double. Where long
// double is something else (WebAssembly's is a 128-bit quadruple), Extended is
// a value of that wider type kept on the 64-bit grid: each operation is done
// exactly and rounded once, so results, and the doubles rounded from them, are
// bit for bit those of x86.
#if defined(__x86_64__) || defined(__i386__)

using Extended = long double;

// A constant given on the 64-bit grid (a hexadecimal literal of 16 digits).
constexpr Extended extendedConstant(long double onGrid) { return onGrid; }

// The value itself, for comparing.
constexpr long double extendedValue(Extended e) { return e; }

#else

static_assert(sizeof(long double) == 16 && __LDBL_MANT_DIG__ == 113, "Extended needs a quadruple long double");

struct Extended {
    Extended() = default;
    Extended(float v) : value(v) {}
    Extended(double v) : value(v) {}
    explicit operator double() const { return static_cast<double>(value); }
    long double value = 0;  // always on the 64-bit grid
};

inline Extended extendedConstant(long double onGrid)
{
    Extended e;
    e.value = onGrid;
    return e;
}

inline long double extendedValue(Extended e) { return e.value; }

Extended operator+(Extended a, Extended b);
Extended operator-(Extended a, Extended b);
Extended operator*(Extended a, Extended b);
Extended operator-(Extended a);

#endif
