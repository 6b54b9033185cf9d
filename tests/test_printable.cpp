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

TEST(Printable, EscapesWhatCouldSteerOrHide)
{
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
        // Their neighbours are ordinary characters.
        {"spaces and dashes beside them kept", "\u200A\u2010\u202F\u2070", "\u200A\u2010\u202F\u2070"},
    };
    for (const PrintableCase& c : cases) {
        EXPECT_EQ(zeltra::Printable(c.name), c.shown) << c.what;
    }
}

} // namespace
