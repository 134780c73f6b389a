#pragma once

#include <cstdio>

// One formatted conversion of a whole number ("%d%n") or a single-precision
// real ("%f%n") from `in`, read exactly as the GNU C library reads it: what
// it takes from the file, what it stores, what it returns (1, 0 on a
// matching failure, EOF at the end of the file), and the bytes taken into
// `taken` on success. Whole numbers always go through the program's own
// scanner below, which holds no digit in memory; reals too where the C
// library is another (WebAssembly's musl), which differs from the GNU one on
// hostile input (an exponent without digits, an out-of-range number, ...).
int scanInt(FILE* in, int* target, int* taken);
int scanFloat(FILE* in, float* target, int* taken);

// The program's own scanner, tested everywhere against the GNU behaviour.
int scanIntOwn(FILE* in, int* target, int* taken);
int scanFloatOwn(FILE* in, float* target, int* taken);
