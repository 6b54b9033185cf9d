// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace zeltra {

// Key texts, rotor letters and the extension field of a zlt file are byte
// strings in the single-byte code page Windows-1252. These two functions are
// the one place where Unicode text (UTF-8) and such byte strings meet.

// UTF-8 to Windows-1252. A character outside the code page, and every byte of
// malformed UTF-8, becomes "?".
std::string ToAnsi(const std::string& utf8);

// The first character of a UTF-8 text that ToAnsi cannot keep: one the code
// page lacks, or U+FFFD for malformed UTF-8. Nothing when every character
// converts faithfully.
std::optional<char32_t> FirstOutsideCodePage(const std::string& utf8);

// One Unicode character (at most U+10FFFF) in UTF-8.
std::string Utf8Of(char32_t character);

// Number of characters of a UTF-8 text; nothing when it is not well-formed.
std::optional<std::size_t> Utf8Length(const std::string& utf8);

// Windows-1252 to UTF-8. The five bytes that the code page leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same
// value, so every byte string converts to Unicode and back unchanged.
std::string FromAnsi(const std::string& ansi);

// Upper-casing of one key byte, the same for every writer and reader of the
// format: a-z to A-Z, 0xE0-0xFE except 0xF7 to the byte 0x20 lower,
// 0x9A to 0x8A, 0x9C to 0x8C, 0x9E to 0x8E, 0xFF to 0x9F; others unchanged.
unsigned char AnsiUpper(unsigned char c);
std::string AnsiUpper(std::string text);

} // namespace zeltra
