/*
 * Builds the 256 one-bit glyph bitmaps. MakeFont picks the largest pixel size whose line fits the
 * cell. Rasterise paints one character with QPainter into a greyscale image and packs it, bottom
 * row first, into bytes. The constructor does this for every code after mapping it through
 * CodeToUnicode. ToGlyphCodes runs the other way, from UTF-8 text to single-byte codes, with the
 * same table, so drawing and measuring index the same glyphs.
 */
#include "render/GlyphFont.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStringDecoder>
#include <algorithm>

namespace {

// Windows-1252 codes 0x80..0x9F; 0 marks the unassigned ones.
constexpr char16_t kHighControlBlock[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QFont MakeFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    font.setHintingPreference(QFont::PreferFullHinting);
    // The 14 pixels are the whole cell (ascent + descent), as a positive font height
    // means on Windows: the em is smaller.
    for (int pixelSize = GlyphFont::kCellHeight; pixelSize > 1; --pixelSize) {
        font.setPixelSize(pixelSize);
        const QFontMetrics metrics(font);
        if (metrics.ascent() + metrics.descent() <= GlyphFont::kCellHeight) break;
    }
    return font;
}

GlyphFont::Glyph Rasterise(const QFont& font, char16_t character) {
    const QFontMetrics metrics(font);
    GlyphFont::Glyph glyph;
    // Control codes: one blank pixel (Mesa cannot compile an empty bitmap into a list)
    // and no advance.
    if (character < 0x20 || character == 0x7F) {
        glyph.width = 1;
        glyph.height = 1;
        glyph.bits = {0};
        return glyph;
    }
    // Every printable glyph is as tall as the font's line, with the baseline descent pixels above
    // the bottom row.
    glyph.height = metrics.ascent() + metrics.descent();
    glyph.yorig = static_cast<float>(metrics.descent());

    const QString text{QChar(character)};
    const int advance = metrics.horizontalAdvance(text);
    const QRect box = metrics.boundingRect(text);
    // The span covers both the ink box and the advance, so ink left of the origin or past the
    // advance is kept. For example, box.left -1, box.right 7 and advance 7 give left -1 and right
    // 8. That makes width 11 and xorig 2.
    const int left = std::min(0, box.left());
    const int right = std::max(advance, box.right() + 1);
    glyph.width = right - left + 2;   // one pixel of margin each side for hinting overhang
    glyph.xorig = static_cast<float>(1 - left);
    glyph.xmove = static_cast<float>(advance);

    QImage image(glyph.width, glyph.height, QImage::Format_Grayscale8);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // Drawn at the same x offset as xorig, with the baseline at the ascent row from the top,
        // matching yorig once rows are flipped.
        painter.drawText(QPoint(1 - left, metrics.ascent()), text);
    }

    // glBitmap rows are padded to whole bytes: 11 columns need 2 bytes per row.
    const int rowBytes = (glyph.width + 7) / 8;
    glyph.bits.assign(static_cast<std::size_t>(rowBytes * glyph.height), 0);
    for (int row = 0; row < glyph.height; ++row) {
        const uchar* line = image.constScanLine(row);
        // Image row 0 is the top and goes to the last output row, because glBitmap data starts at
        // the bottom.
        unsigned char* out = glyph.bits.data() + (glyph.height - 1 - row) * rowBytes;
        // A grey of 128 or more sets the bit, most significant first; for example, column 9 sets
        // 0x40 in byte 1.
        for (int column = 0; column < glyph.width; ++column)
            if (line[column] >= 128) out[column / 8] |= static_cast<unsigned char>(0x80u >> (column % 8));
    }
    return glyph;
}

}  // namespace

GlyphFont::GlyphFont() : mFont(MakeFont()) {
    // Every code gets a glyph. Control codes and the unassigned codes, which map to 0, take the
    // one-pixel blank case.
    for (int code = 0; code < 256; ++code)
        mGlyphs[code] = Rasterise(mFont, CodeToUnicode(static_cast<unsigned char>(code)));
}

int GlyphFont::TextWidth(const std::string& codes) const {
    float width = 0.0f;
    // Float advances are summed and truncated once at the end.
    for (const char c : codes) width += mGlyphs[static_cast<unsigned char>(c)].xmove;
    return static_cast<int>(width);
}

char16_t GlyphFont::CodeToUnicode(unsigned char code) {
    // Only codes 0x80..0x9F go through the table; every other code equals its own code point.
    if (code >= 0x80 && code < 0xA0) return kHighControlBlock[code - 0x80];
    return code;
}

std::string GlyphFont::ToGlyphCodes(const std::string& text) {
    // Pure ASCII is the same in UTF-8 and the code page, so it is returned without decoding.
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return text;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (decoder.hasError()) return text;   // not UTF-8: already code-page bytes

    std::string codes;
    codes.reserve(static_cast<std::size_t>(decoded.size()));
    for (const QChar character : decoded) {
        const char16_t unicode = character.unicode();
        // Code points below 0x80 and from 0xA0 to 0xFF are their own code; anything else must be
        // found in the table.
        if (unicode < 0x80 || (unicode >= 0xA0 && unicode <= 0xFF)) {
            codes.push_back(static_cast<char>(unicode));
            continue;
        }
        const auto* found = std::find(std::begin(kHighControlBlock), std::end(kHighControlBlock), unicode);
        // The table position gives the code; for example, index 3 yields 0x83. Each UTF-16 unit is
        // looked up on its own, so a character outside the basic plane yields two codes.
        codes.push_back(found != std::end(kHighControlBlock) && unicode != 0
                            ? static_cast<char>(0x80 + (found - std::begin(kHighControlBlock)))
                            : '?');
    }
    return codes;
}
