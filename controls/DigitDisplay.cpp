/*
 * Turns a value into seven-segment glyph cells. DigitText formats the value to a fixed width,
 * DigitGlyph maps each character to a strip cell, and DigitGlyphs combines the two. DigitGlyphText
 * turns cells back into characters, and DigitControlRect sizes the control around its glyphs.
 */
#include "controls/DigitDisplay.h"

#include <cstdio>

std::string DigitText(int value, int places, bool hexadecimal) {
    if (places < 1)
        return std::string();
    char buffer[64];
    if (!hexadecimal) {
        std::snprintf(buffer, sizeof buffer, "%*d", places, value);
        const std::string text = buffer;
        // Example: 12345 in 3 places gives "12345" and keeps "345"; 7 in 3 places gives "  7".
        return text.substr(text.size() - static_cast<std::size_t>(places));
    }
    std::snprintf(buffer, sizeof buffer, "%*X", places, static_cast<unsigned>(value));
    std::string digits = buffer;
    // Example: -1 in 4 places prints "FFFFFFFF", keeps "FFF" and shows "HFFF"; with 1 place only
    // "H" remains.
    digits = digits.substr(digits.size() - static_cast<std::size_t>(places - 1));
    return "H" + digits;
}

int DigitGlyph(char c, bool zeroFill, int value) {
    if (c == '-')
        return kDigitGlyphMinus;
    if (c == 'H')
        return kDigitGlyphH;
    if (c >= 'A' && c <= 'F')
        return kDigitGlyphA + (c - 'A');
    if (c >= '0' && c <= '9')
        return c - '0';
    // Padding spaces become zeros only when zeroFill is set and the value is not negative; a
    // negative value keeps blank padding.
    return zeroFill && value >= 0 ? 0 : kDigitGlyphBlank;
}

std::vector<int> DigitGlyphs(int value, int places, bool hexadecimal, bool zeroFill, bool showDigits) {
    std::vector<int> cells;
    const std::string text = DigitText(value, places, hexadecimal);
    for (char c : text)
        cells.push_back(showDigits ? DigitGlyph(c, zeroFill, value) : kDigitGlyphBlank);
    return cells;
}

std::string DigitGlyphText(const std::vector<int>& cells) {
    // The characters are in cell order: cell 10 is a space, 11 is '-', 12..17 are A..F and 18 is
    // H.
    static const char glyphs[kDigitGlyphCount + 1] = "0123456789 -ABCDEFH";
    std::string text;
    for (int cell : cells)
        text += cell >= 0 && cell < kDigitGlyphCount ? glyphs[cell] : '?';
    return text;
}

CRect DigitControlRect(const CRect& current, int places, int glyphWidth, int glyphHeight, int alignment) {
    // Example: 4 places of 10-pixel glyphs give 4 * 10 + 2 * 3 = 46 pixels.
    const int width = places * glyphWidth + 2 * kDigitMargin;
    const int height = glyphHeight + 2 * kDigitMargin;
    CRect r = current;
    // The flagged edge stays put and the opposite edge moves; without the flag the right edge (or
    // bottom edge) stays.
    if (alignment & kDigitKeepLeft)
        r.right = r.left + width;
    else
        r.left = r.right - width;
    if (alignment & kDigitKeepTop)
        r.bottom = r.top + height;
    else
        r.top = r.bottom - height;
    return r;
}
