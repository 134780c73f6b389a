#include <gtest/gtest.h>

#include "scenario/extended.h"
#include "scenario/state.h"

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

}  // namespace
