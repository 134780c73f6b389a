#pragma once

// Extended precision: a 64-bit significand, every operation rounded to
// nearest, ties to even. On x86 that is the hardware's long double. Elsewhere
// (WebAssembly's long double is a 128-bit quadruple, done in software) it is
// the same format done in integer arithmetic (scenario/extended_integer.h),
// so that results, and the doubles rounded from them, are bit for bit those
// of x86.
#if defined(__x86_64__) || defined(__i386__)

using Extended = long double;

// A constant given on the 64-bit grid (a hexadecimal literal of 16 digits).
constexpr Extended extendedConstant(long double onGrid) { return onGrid; }

// The value itself, for comparing.
constexpr long double extendedValue(Extended e) { return e; }

#else

#include "scenario/extended_integer.h"

using Extended = IntegerExtended;

constexpr Extended extendedConstant(long double onGrid) { return integerExtendedConstant(onGrid); }

inline long double extendedValue(Extended e) { return integerExtendedValue(e); }

#endif
