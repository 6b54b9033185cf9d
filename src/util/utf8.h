// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace zeltra {

// What DecodeUtf8 gives for a byte that does not begin a well-formed
// character.
constexpr char32_t MALFORMED_UTF8 = 0xFFFFFFFF;

// Decodes the character of a UTF-8 text that begins at byte i and moves i
// past it. Malformed input (a stray continuation byte, an overlong form, a
// surrogate, a sequence cut short, a value above U+10FFFF) moves i by one
// byte only and gives MALFORMED_UTF8. i must lie before the end.
char32_t DecodeUtf8(const std::string& text, std::size_t& i);

// Appends one Unicode character (at most U+10FFFF) in UTF-8.
void AppendUtf8(std::string& out, char32_t character);

} // namespace zeltra
