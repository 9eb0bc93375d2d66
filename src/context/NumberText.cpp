/*
 * Makes formatting and parsing independent of the process's locale through the POSIX per-thread
 * locale calls. Parsing passes one shared C locale object to the _l variants of the C library
 * functions. Formatting has no such variant, so it switches the calling thread to that locale for
 * the duration of the call and restores the previous one afterwards.
 */
#include "context/NumberText.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace {

locale_t CLocale() {
    // Created once and never freed; every parse and every FormatC share it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

// Switches the calling thread to the C locale for its lifetime.
class ScopedCLocale {
public:
    ScopedCLocale() : mPrevious(uselocale(CLocale())) {}
    ~ScopedCLocale() { uselocale(mPrevious); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t mPrevious;
};

}  // namespace

std::string FormatC(const char* format, ...) {
    ScopedCLocale cLocale;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // A first pass on a copy of the arguments measures the text, because a va_list can be walked
    // only once; a failed or empty format gives an empty string.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        // One extra byte for the terminating NUL that vsnprintf writes, removed again afterwards.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(args);
    return text;
}

std::int64_t ParseLeadingInt64(const char* text) {
    if (text == nullptr) return 0;
    errno = 0;
    const long long value = strtoll_l(text, nullptr, 10, CLocale());
    return value;
}

int ParseLeadingInt(const char* text) {
    const std::int64_t value = ParseLeadingInt64(text);
    // Example: "3000000000" gives INT_MAX, "-3000000000" gives INT_MIN.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double ParseLeadingDouble(const char* text) {
    if (text == nullptr) return 0.0;
    return strtod_l(text, nullptr, CLocale());
}

bool ParseWholeInt(const char* text, int& value) {
    if (text == nullptr || *text == '\0') return false;
    char* end = nullptr;
    errno = 0;
    const long long parsed = strtoll_l(text, &end, 10, CLocale());
    // strtoll skips leading white space, but any trailing character, a blank included, rejects the
    // token; on failure value is left untouched.
    if (errno == ERANGE || *end != '\0' || parsed > INT_MAX || parsed < INT_MIN) return false;
    value = static_cast<int>(parsed);
    return true;
}

std::int32_t DoubleToInt32(double value) {
    // Compare before converting: the conversion of an out-of-range double is undefined.
    if (std::isnan(value) || value >= 2147483648.0 || value <= -2147483649.0) return INT32_MIN;
    // Example: 2.9 gives 2, -2.9 gives -2, and -2147483648.5 still gives -2147483648.
    return static_cast<std::int32_t>(value);
}
