// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes through the conversion between UTF-8 and Windows-1252 and
// through the upper-casing of key bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "key/codepage.h"
#include "key/keystream.h"

namespace {

using zeltra::AnsiUpper;
using zeltra::FromAnsi;
using zeltra::ToAnsi;

// Length of a UTF-8 sequence from its lead byte; 0 for a byte that cannot
// lead one.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// Well-formed UTF-8: shortest forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const std::string& text)
{
    constexpr std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = SequenceLength(lead);
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        std::uint32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (next & 0x3Fu);
        }
        if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// The input read as UTF-8, as the window and the command line hand it over.
void CheckToAnsi(const std::string& utf8)
{
    const std::string ansi = ToAnsi(utf8);
    FUZZ_CHECK(ansi.size() <= utf8.size());

    // Every byte of the result is a character of the code page: converting
    // it back to UTF-8 and once more to the code page changes nothing.
    const std::string back = FromAnsi(ansi);
    FUZZ_CHECK(IsValidUtf8(back));
    FUZZ_CHECK(ToAnsi(back) == ansi);
    FUZZ_CHECK(FromAnsi(ToAnsi(back)) == back);

    // Only characters the code page lacks and malformed bytes become "?"; when
    // none did, the text comes back exactly.
    const auto marks = [](const std::string& s) { return std::count(s.begin(), s.end(), '?'); };
    if (marks(ansi) == marks(utf8)) {
        FUZZ_CHECK(IsValidUtf8(utf8));
        FUZZ_CHECK(back == utf8);
    }
    if (IsValidUtf8(utf8) && marks(ansi) != marks(utf8)) {
        FUZZ_CHECK(back != utf8);
    }
}

// The input read as a byte string in the code page: a key text, an extension
// field.
void CheckFromAnsi(const std::string& ansi)
{
    const std::string utf8 = FromAnsi(ansi);
    FUZZ_CHECK(IsValidUtf8(utf8));
    FUZZ_CHECK(utf8.size() >= ansi.size() && utf8.size() <= 3 * ansi.size());
    FUZZ_CHECK(ToAnsi(utf8) == ansi);
}

bool IsLowerCaseByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) || c == 0x9A || c == 0x9C || c == 0x9E ||
           c == 0xFF;
}

void CheckAnsiUpper(const std::string& text)
{
    const std::string upper = AnsiUpper(text);
    FUZZ_CHECK(upper.size() == text.size());
    FUZZ_CHECK(AnsiUpper(upper) == upper);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto u = static_cast<unsigned char>(upper[i]);
        FUZZ_CHECK(u == AnsiUpper(c));
        FUZZ_CHECK(!IsLowerCaseByte(u));
        FUZZ_CHECK(IsLowerCaseByte(c) ? u != c : u == c);
        if (c < 0x80) {
            FUZZ_CHECK(u == static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 0x20 : c));
        }
    }
}

// XorText with the first bytes of the input as key and the rest as text.
void CheckXorText(const std::string& input)
{
    if (input.empty()) {
        return;
    }
    const std::size_t keyLength = 1 + static_cast<unsigned char>(input[0]) % std::min<std::size_t>(input.size(), 32);
    const std::string key = input.substr(0, keyLength);
    const std::string text = input.substr(keyLength);
    const std::string mixed = zeltra::XorText(text, key);
    FUZZ_CHECK(mixed.size() == text.size());
    FUZZ_CHECK(zeltra::XorText(mixed, key) == text);
    FUZZ_CHECK(zeltra::XorText(text, AnsiUpper(key)) == mixed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    CheckToAnsi(input);
    CheckFromAnsi(input);
    CheckAnsiUpper(input);
    CheckXorText(input);
    return 0;
}
