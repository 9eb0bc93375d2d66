#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "context/NumberText.h"

namespace {

TEST(NumberText, DoubleToInt32FollowsTheTruncationRule) {
    struct Case { double in; std::int32_t out; };
    const Case cases[] = {
        {1.9, 1}, {-1.9, -1}, {2147483647.0, 2147483647}, {2147483647.9, 2147483647},
        {2147483648.0, INT32_MIN}, {-2147483648.0, INT32_MIN}, {-2147483648.9, INT32_MIN},
        {-2147483649.0, INT32_MIN}, {1e300, INT32_MIN},
        {std::numeric_limits<double>::quiet_NaN(), INT32_MIN},
        {std::numeric_limits<double>::infinity(), INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(DoubleToInt32(c.in), c.out) << c.in;
}

TEST(NumberText, ParsingIsLenientAtTheEndAndSaturates) {
    EXPECT_EQ(ParseLeadingInt("  42abc"), 42);
    EXPECT_EQ(ParseLeadingInt("x"), 0);
    EXPECT_EQ(ParseLeadingInt("99999999999999"), 2147483647);
    EXPECT_EQ(ParseLeadingInt("-99999999999999"), -2147483647 - 1);
    EXPECT_DOUBLE_EQ(ParseLeadingDouble(" 0.5e1x"), 5.0);
    int value = 0;
    EXPECT_TRUE(ParseWholeInt("-17", value));
    EXPECT_EQ(value, -17);
    EXPECT_FALSE(ParseWholeInt("17x", value));
    EXPECT_FALSE(ParseWholeInt("2147483648", value));
    EXPECT_FALSE(ParseWholeInt("", value));
}

TEST(NumberText, IgnoresTheProcessLocale) {
    // A desktop with a comma decimal separator must not change files or the wire.
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (german == nullptr) german = std::setlocale(LC_NUMERIC, "C.UTF-8");
    EXPECT_EQ(FormatC("%.2f", 1.5), "1.50");
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("1.25"), 1.25);
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
