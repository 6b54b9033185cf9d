// SPDX-License-Identifier: GPL-3.0-or-later
// Names as messages and the progress bar show them: nothing in a name may
// steer a terminal, break a line, or reorder or hide the text around it.
#include <string>

#include <gtest/gtest.h>

#include "printable.h"

namespace {

struct PrintableCase {
    const char* what;
    std::string name;
    std::string shown;
};

// A backslash already in a name is doubled, so the name a\x0a (five characters) shows as a\\x0a
// and cannot pass for a real escape of a line end.
TEST(Printable, EscapesWhatCouldSteerOrHide)
{
    // Each format-character range is checked only at its two ends. The cases of kept neighbours
    // check that escaping stops at a range's edge: U+115E and U+1161 sit just outside the fillers
    // U+115F and U+1160, and U+110BC and U+110BE sit around U+110BD.
    const PrintableCase cases[] = {
        {"plain", "brief.txt", "brief.txt"},
        {"umlauts, euro sign, CJK and emoji kept", "Grüße € 汉字 😀", "Grüße € 汉字 😀"},
        {"line end, carriage return, tab", "a\nb\rc\td", "a\\x0ab\\x0dc\\x09d"},
        {"escape sequence and DEL", "\x1b[2J\x7f", "\\x1b[2J\\x7f"},
        {"C1 controls, each UTF-8 byte", "a\u0085b\u009Bc", "a\\xc2\\x85b\\xc2\\x9bc"},
        {"bytes outside UTF-8, one by one", "a\xFF\xC3", "a\\xff\\xc3"},
        {"overlong form and surrogate", "\xC0\xAF\xED\xA0\x80", "\\xc0\\xaf\\xed\\xa0\\x80"},
        {"backslash doubled", "a\\x0a", "a\\\\x0a"},
        {"right-to-left override", "rechnung\u202Egpj.exe", "rechnung\\u{202e}gpj.exe"},
        {"embeddings and overrides", "\u202A\u202B\u202C\u202D", "\\u{202a}\\u{202b}\\u{202c}\\u{202d}"},
        {"isolates", "\u2066\u2067\u2068\u2069", "\\u{2066}\\u{2067}\\u{2068}\\u{2069}"},
        {"direction marks", "\u200E\u200F\u061C", "\\u{200e}\\u{200f}\\u{61c}"},
        {"zero-width characters", "\u200B\u200C\u200D\uFEFF", "\\u{200b}\\u{200c}\\u{200d}\\u{feff}"},
        {"line and paragraph separators", "a\u2028b\u2029", "a\\u{2028}b\\u{2029}"},
        // Every other format character (Unicode's category Cf), each range
        // by its first and last.
        {"soft hyphen", "ab\u00ADc", "ab\\u{ad}c"},
        {"Arabic number signs", "\u0600\u0605", "\\u{600}\\u{605}"},
        {"Arabic and Syriac marks of a number or verse", "\u06DD\u070F\u0890\u0891\u08E2",
         "\\u{6dd}\\u{70f}\\u{890}\\u{891}\\u{8e2}"},
        {"Mongolian vowel separator", "a\u180Eb", "a\\u{180e}b"},
        {"word joiner and invisible operators", "\u2060\u2062\u2064", "\\u{2060}\\u{2062}\\u{2064}"},
        {"deprecated format characters", "\u206A\u206F", "\\u{206a}\\u{206f}"},
        {"interlinear annotation", "\uFFF9\uFFFB", "\\u{fff9}\\u{fffb}"},
        {"Kaithi number signs", "\U000110BD\U000110CD", "\\u{110bd}\\u{110cd}"},
        {"Egyptian hieroglyph format controls", "\U00013430\U0001343F", "\\u{13430}\\u{1343f}"},
        {"shorthand format controls", "\U0001BCA0\U0001BCA3", "\\u{1bca0}\\u{1bca3}"},
        {"musical format controls", "\U0001D173\U0001D17A", "\\u{1d173}\\u{1d17a}"},
        {"tags", "\U000E0001\U000E0020\U000E007F", "\\u{e0001}\\u{e0020}\\u{e007f}"},
        // Fillers and a joiner that take no room, and spaces that look like
        // a plain one.
        {"Hangul fillers", "\u115F\u1160\u3164\uFFA0", "\\u{115f}\\u{1160}\\u{3164}\\u{ffa0}"},
        {"combining grapheme joiner", "a\u034Fb", "a\\u{34f}b"},
        {"no-break spaces", "a\u00A0b\u2007c\u202Fd", "a\\u{a0}b\\u{2007}c\\u{202f}d"},
        // Their neighbours are ordinary characters.
        {"spaces and dashes beside them kept", "\u200A\u2010\u2027\u2030\u2070", "\u200A\u2010\u2027\u2030\u2070"},
        {"Latin-1 neighbours kept", "\u00A1\u00AC\u00AE\u00E4\u20AC", "\u00A1\u00AC\u00AE\u00E4\u20AC"},
        {"Arabic and Syriac neighbours kept", "\u0606\u061B\u06DE\u0710", "\u0606\u061B\u06DE\u0710"},
        {"Hangul letters beside the fillers kept", "\u115E\u1161\u3163\u3165\uFFA1", "\u115E\u1161\u3163\u3165\uFFA1"},
        {"neighbours outside the first plane kept", "\uFFFC\U000110BC\U000110BE\U0001BC9F",
         "\uFFFC\U000110BC\U000110BE\U0001BC9F"},
    };
    for (const PrintableCase& c : cases) {
        // EXPECT rather than ASSERT, so the remaining cases still run after one fails; the label
        // names the case that failed.
        EXPECT_EQ(zeltra::Printable(c.name), c.shown) << c.what;
    }
}

} // namespace
