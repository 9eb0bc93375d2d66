/*
 * Checks that GlyphFont turns text into Windows-1252 glyph codes, accepting UTF-8 or bytes already
 * in that code page, and maps codes back to Unicode.
 */
#include <gtest/gtest.h>

#include "render/GlyphFont.h"

TEST(GlyphFont, TextBecomesWindows1252Codes) {
    const struct {
        std::string text;
        std::string codes;
    } cases[] = {
        {"0123 ms", "0123 ms"},
        {"0123 \xB5s", "0123 \xB5s"},     // already code-page bytes
        {"0123 µs", "0123 \xB5s"},        // UTF-8
        {"5 €", "5 \x80"},
        {"\xE6\xBC\xA2!", "?!"},          // no such character in the code page
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(GlyphFont::ToGlyphCodes(c.text), c.codes) << c.text;
    EXPECT_EQ(GlyphFont::CodeToUnicode(0xB5), u'\u00B5');
    EXPECT_EQ(GlyphFont::CodeToUnicode(0x80), u'\u20AC');
    // 0x81 is unassigned in Windows-1252, so it has no Unicode character and gives 0.
    EXPECT_EQ(GlyphFont::CodeToUnicode(0x81), 0);
}
