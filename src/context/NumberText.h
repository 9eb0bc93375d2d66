#pragma once
// NumberText: numbers to and from text the same way in every locale (files and the
// network must not depend on the desktop's decimal separator), and the one rule by
// which floating values become 32-bit integers. Free functions, any thread.

#include <cstdint>
#include <string>

// printf-style formatting in the C locale.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The decimal integer at the start of `text` (leading white space skipped, reading stops at
// the first character that does not fit; no number gives 0), saturated to the int range.
int ParseLeadingInt(const char* text);
std::int64_t ParseLeadingInt64(const char* text);
// The floating-point number at the start of `text`, read in the C locale; none gives 0.
double ParseLeadingDouble(const char* text);

// Strict parse of a whole token as a decimal integer in the int range.
bool ParseWholeInt(const char* text, int& value);

// Truncation toward zero; not a number, or outside the 32-bit range, gives -2147483648.
std::int32_t DoubleToInt32(double value);
