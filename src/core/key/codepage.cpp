// SPDX-License-Identifier: GPL-3.0-or-later
#include "key/codepage.h"

#include <cstdint>

#include "utf8.h"

namespace zeltra {
namespace {

// Unicode code points of the bytes 0x80 to 0x9F in Windows-1252; the five
// unassigned bytes stand for the control character of the same value.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

char32_t CodePointOf(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHighControls[byte - 0x80];
    }
    return byte;
}

// The byte for a code point, or '?' when the code page lacks it.
char ByteOf(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<char>(cp);
    }
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == cp) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

} // namespace

std::string ToAnsi(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = DecodeUtf8(utf8, i);
        out += cp == MALFORMED_UTF8 ? '?' : ByteOf(cp);
    }
    return out;
}

std::optional<char32_t> FirstOutsideCodePage(const std::string& utf8)
{
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = DecodeUtf8(utf8, i);
        if (cp == MALFORMED_UTF8) {
            return U'\uFFFD';
        }
        if (ByteOf(cp) == '?' && cp != U'?') {
            return cp;
        }
    }
    return std::nullopt;
}

std::string Utf8Of(char32_t character)
{
    std::string out;
    AppendUtf8(out, character);
    return out;
}

std::optional<std::size_t> Utf8Length(const std::string& text)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        if (DecodeUtf8(text, i) == MALFORMED_UTF8) {
            return std::nullopt;
        }
    }
    return characters;
}

std::string FromAnsi(const std::string& ansi)
{
    std::string out;
    out.reserve(ansi.size() * 2);
    for (const char c : ansi) {
        AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
    }
    return out;
}

unsigned char AnsiUpper(unsigned char c)
{
    if (c >= 'a' && c <= 'z') {
        return static_cast<unsigned char>(c - 0x20);
    }
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
        return static_cast<unsigned char>(c - 0x20);
    }
    switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
    }
}

std::string AnsiUpper(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(AnsiUpper(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace zeltra
