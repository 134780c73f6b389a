#include "scenario/extended.h"

#if !(defined(__x86_64__) || defined(__i386__))

#include <cmath>

namespace {

constexpr int SIGNIFICAND_BITS = 64;

// The exact value sum + error (with |error| at most half a unit in the last
// place of sum) rounded to the 64-bit grid.
long double roundToGrid(long double sum, long double error)
{
    if (sum == 0 || !std::isfinite(sum))
        return sum;
    int exponent = 0;
    const long double scaled = std::ldexp(std::frexp(std::fabs(sum), &exponent), SIGNIFICAND_BITS);
    long double whole = std::floor(scaled);
    const long double fraction = scaled - whole;
    // error pushes the magnitude up when it has sum's sign.
    const int push = error == 0 ? 0 : ((error > 0) == (sum > 0) ? 1 : -1);
    const bool up = fraction > 0.5L ||
                    (fraction == 0.5L && (push > 0 || (push == 0 && std::fmod(whole, 2.0L) != 0)));
    if (up)
        whole += 1;
    return std::copysign(std::ldexp(whole, exponent - SIGNIFICAND_BITS), sum);
}

// a + b rounded once: the quadruple sum and its exact error (Knuth's two-sum).
long double roundedSum(long double a, long double b)
{
    const long double sum = a + b;
    const long double bPart = sum - a;
    const long double aPart = sum - bPart;
    const long double error = (a - aPart) + (b - bPart);
    return roundToGrid(sum, error);
}

// b split into two halves of at most 32 significant bits, so that a times
// either half is exact in quadruple precision.
void splitInHalves(long double b, long double& high, long double& low)
{
    int exponent = 0;
    const long double scaled = std::ldexp(std::frexp(b, &exponent), 32);
    high = std::ldexp(std::trunc(scaled), exponent - 32);
    low = b - high;
}

}  // namespace

Extended operator+(Extended a, Extended b)
{
    Extended r;
    r.value = roundedSum(a.value, b.value);
    return r;
}

Extended operator-(Extended a) { Extended r; r.value = -a.value; return r; }

Extended operator-(Extended a, Extended b) { return a + -b; }

Extended operator*(Extended a, Extended b)
{
    long double high = 0, low = 0;
    splitInHalves(b.value, high, low);
    Extended r;
    r.value = std::isfinite(a.value * b.value) ? roundedSum(a.value * high, a.value * low) : a.value * b.value;
    return r;
}

#endif
