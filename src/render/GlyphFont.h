#pragma once
// GlyphFont: the plots' text font as 256 one-bit glyph bitmaps, one per Windows-1252
// character code, rasterised with QPainter from a sans-serif font (Liberation Sans,
// Arial's metrics) at a 14-pixel cell height. PlotOpenGL owns one, compiles its glyphs
// into display lists and measures text with its advances, so measured and drawn widths
// agree. Needs a QGuiApplication. User-interface thread only.

#include <QFont>
#include <array>
#include <string>
#include <vector>

class GlyphFont {
public:
    // One glyph in glBitmap's terms: rows bottom first, each row (width + 7) / 8 bytes,
    // most significant bit leftmost; (xorig, yorig) is the baseline origin in the bitmap.
    // Never empty.
    struct Glyph {
        int width = 0;
        int height = 0;
        float xorig = 0.0f;
        float yorig = 0.0f;
        float xmove = 0.0f;
        std::vector<unsigned char> bits;
    };

    static constexpr int kCellHeight = 14;

    GlyphFont();

    const Glyph& GlyphOf(unsigned char code) const { return mGlyphs[code]; }
    // Sum of the advances of the codes, in pixels.
    int TextWidth(const std::string& codes) const;
    const QFont& Font() const { return mFont; }

    // Text in the font's code page: Windows-1252 bytes pass unchanged; text that is
    // valid UTF-8 with non-ASCII characters is converted, unmapped characters as "?".
    static std::string ToGlyphCodes(const std::string& text);
    // The character a Windows-1252 code stands for (0 for the five unassigned codes).
    static char16_t CodeToUnicode(unsigned char code);

private:
    QFont mFont;
    std::array<Glyph, 256> mGlyphs;
};
