// SPDX-License-Identifier: GPL-3.0-or-later
#include "printable.h"

#include <cstdio>

#include "utf8.h"

namespace zeltra {
namespace {

bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// Shown by their number: each would reorder, hide or break the text.
bool IsFormatting(char32_t c)
{
    return c == 0x061C || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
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
        } else if (IsFormatting(c)) {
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
