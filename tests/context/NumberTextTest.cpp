#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "context/NumberText.h"
#include "support/TempDir.h"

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

// Switches LC_NUMERIC to a locale whose decimal separator is a comma for one test and
// back to "C" after. Machines often have no such locale installed: then one is compiled
// from the system's locale sources into a temporary folder that LOCPATH points at.
class CommaLocale {
public:
    CommaLocale() {
        if (Select()) return;
        const std::string target = mDir.File("de_DE.UTF-8");
        const std::string command = "localedef -i de_DE -f UTF-8 '" + target + "' >/dev/null 2>&1";
        // localedef may report warnings through its exit code and still write the locale.
        if (std::system(command.c_str()) == -1 || !std::filesystem::exists(target)) return;
        setenv("LOCPATH", mDir.Path().c_str(), 1);
        mLocPathSet = true;
        Select();
    }
    ~CommaLocale() {
        std::setlocale(LC_NUMERIC, "C");
        if (mLocPathSet) unsetenv("LOCPATH");
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Active() const { return mActive; }

private:
    bool Select() {
        mActive = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr &&
                  std::string(std::localeconv()->decimal_point) == ",";
        return mActive;
    }

    TempDir mDir;
    bool mActive = false;
    bool mLocPathSet = false;
};

TEST(NumberText, IgnoresTheProcessLocale) {
    // A desktop with a comma decimal separator must not change files or the wire.
    CommaLocale comma;
    if (!comma.Active()) std::setlocale(LC_NUMERIC, "C.UTF-8");   // the best this machine offers
    EXPECT_EQ(FormatC("%.2f", 1.5), "1.50");
    EXPECT_EQ(FormatC("%g", 0.000000030518), "3.0518e-08");
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("1.25"), 1.25);
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("1,25"), 1.0);
    EXPECT_EQ(ParseLeadingInt("48000.9"), 48000);
    if (comma.Active()) {
        // The process's own printf does follow the locale, so the checks above meant something.
        char processText[16];
        std::snprintf(processText, sizeof processText, "%.2f", 1.5);
        EXPECT_STREQ(processText, "1,50");
    }
}

}  // namespace
