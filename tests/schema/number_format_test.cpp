/*
 * Pins the exact texts that formatReal and formatInteger produce and checks that a real's text
 * parses back to the same double, so both a changed notation and a lost digit are caught.
 */
#include "app/backend/schema/util/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using quillon::formatInteger;
using quillon::formatReal;

TEST(NumberFormat, RealsUseShortestRoundTripFormWithPointZeroOnWholeValues) {
    struct Case {
        double value;
        const char* text;
    };
    // The rows include both sides of each change of notation: 1e20 is written out in full while
    // 1e21 takes an exponent, and 0.000001 stays plain while 1e-7 does not.
    const Case cases[] = {
        {7.0, "7.0"},
        {7.5, "7.5"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {-3.0, "-3.0"},
        {15.0, "15.0"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"},
        {123456.789, "123456.789"},
        {100.0, "100.0"},
        {1e20, "100000000000000000000.0"},
        {1e21, "1e+21"},
        {1.5e22, "1.5e+22"},
        {0.000001, "0.000001"},
        {1e-7, "1e-7"},
        {-2.5e-8, "-2.5e-8"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {std::nan(""), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatReal(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(NumberFormat, RealTextsReadBackToTheSameValue) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the literal is already
    // 9007199254740992 when formatReal gets it; the check compares doubles, not source digits.
    for (double v : {0.1, 2.0 / 3.0, 1e-300, 6.02214076e23, -123.456e-5, 9007199254740993.0})
        EXPECT_EQ(formatReal(v).toDouble(), v);
}

TEST(NumberFormat, IntegersArePlainDecimal) {
    EXPECT_EQ(formatInteger(0), QStringLiteral("0"));
    EXPECT_EQ(formatInteger(85), QStringLiteral("85"));
    EXPECT_EQ(formatInteger(-12), QStringLiteral("-12"));
    EXPECT_EQ(formatInteger(std::numeric_limits<qint64>::min()), QStringLiteral("-9223372036854775808"));
}
