// SPDX-License-Identifier: GPL-3.0-or-later
#include "printable.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iterator>

#include "utf8.h"

namespace zeltra {
namespace {

bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

struct CharacterRange {
    char32_t first;
    char32_t last;
};

// The characters shown by their number, in ascending order: each would
// reorder, hide or break the text, or take the look of a plain space, so
// that two different names would look alike. They are Unicode's format
// characters (general category Cf) with the line and paragraph separators
// and the no-break spaces among them, the Hangul fillers and the combining
// grapheme joiner.
constexpr CharacterRange SHOWN_BY_NUMBER[] = {
    {0x00A0, 0x00A0},   // no-break space
    {0x00AD, 0x00AD},   // soft hyphen
    {0x034F, 0x034F},   // combining grapheme joiner
    {0x0600, 0x0605},   // Arabic number signs
    {0x061C, 0x061C},   // Arabic letter mark
    {0x06DD, 0x06DD},   // Arabic end of ayah
    {0x070F, 0x070F},   // Syriac abbreviation mark
    {0x0890, 0x0891},   // Arabic pound and piastre marks above
    {0x08E2, 0x08E2},   // Arabic disputed end of ayah
    {0x115F, 0x1160},   // Hangul choseong and jungseong fillers
    {0x180E, 0x180E},   // Mongolian vowel separator
    {0x2007, 0x2007},   // figure space
    {0x200B, 0x200F},   // zero-width characters, direction marks
    {0x2028, 0x202F},   // line and paragraph separators, embeddings and overrides, narrow no-break space
    {0x2060, 0x2064},   // word joiner, invisible operators
    {0x2066, 0x206F},   // isolates, deprecated format characters
    {0x3164, 0x3164},   // Hangul filler
    {0xFEFF, 0xFEFF},   // zero-width no-break space
    {0xFFA0, 0xFFA0},   // halfwidth Hangul filler
    {0xFFF9, 0xFFFB},   // interlinear annotation
    {0x110BD, 0x110BD}, // Kaithi number sign
    {0x110CD, 0x110CD}, // Kaithi number sign above
    {0x13430, 0x1343F}, // Egyptian hieroglyph format controls
    {0x1BCA0, 0x1BCA3}, // shorthand format controls
    {0x1D173, 0x1D17A}, // musical symbol format controls
    {0xE0001, 0xE0001}, // language tag
    {0xE0020, 0xE007F}, // tag characters
};

constexpr bool Ascending()
{
    for (std::size_t i = 0; i < std::size(SHOWN_BY_NUMBER); ++i) {
        if (SHOWN_BY_NUMBER[i].first > SHOWN_BY_NUMBER[i].last ||
            (i > 0 && SHOWN_BY_NUMBER[i - 1].last >= SHOWN_BY_NUMBER[i].first)) {
            return false;
        }
    }
    return true;
}
static_assert(Ascending(), "the search below needs the ranges in order, apart from each other");

bool IsShownByNumber(char32_t c)
{
    // The first range that does not end before c.
    const auto* const range = std::lower_bound(std::begin(SHOWN_BY_NUMBER), std::end(SHOWN_BY_NUMBER), c,
                                               [](const CharacterRange& r, char32_t value) { return r.last < value; });
    return range != std::end(SHOWN_BY_NUMBER) && range->first <= c;
}

void AppendBytesEscaped(std::string& out, const std::string& bytes)
{
    for (const char c : bytes) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
        out += escaped;
    }
}

void AppendCharacterEscaped(std::string& out, char32_t c)
{
    char escaped[16];
    std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned>(c));
    out += escaped;
}

} // namespace

std::string Printable(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = DecodeUtf8(text, i);
        const std::string character = text.substr(start, i - start);
        if (c == MALFORMED_UTF8 || IsControl(c)) {
            AppendBytesEscaped(out, character);
        } else if (IsShownByNumber(c)) {
            AppendCharacterEscaped(out, c);
        } else if (c == U'\\') {
            out += "\\\\";
        } else {
            out += character;
        }
    }
    return out;
}

} // namespace zeltra
