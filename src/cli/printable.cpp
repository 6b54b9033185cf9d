// SPDX-License-Identifier: GPL-3.0-or-later
#include "printable.h"

#include <cstdio>

#include "key/codepage.h"

namespace zeltra::cli {
namespace {

std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    return (lead & 0xF8) == 0xF0 ? 4 : 0;
}

void AppendEscaped(std::string& out, const std::string& bytes)
{
    for (const char c : bytes) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
        out += escaped;
    }
}

// A well-formed character that is a control character: the C0 controls,
// DEL, and the C1 controls, which UTF-8 writes as 0xC2 0x80 to 0xC2 0x9F.
bool IsControl(const std::string& character)
{
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) {
        return lead < 0x20 || lead == 0x7F;
    }
    return character.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
}

} // namespace

std::string Printable(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(text[i]));
        const std::string character = text.substr(i, length == 0 ? 1 : length);
        if (length == 0 || character.size() != length || Utf8Length(character) != std::size_t{1}) {
            AppendEscaped(out, text.substr(i, 1)); // not well-formed: this byte alone
            ++i;
            continue;
        }
        if (character == "\\") {
            out += "\\\\";
        } else if (IsControl(character)) {
            AppendEscaped(out, character);
        } else {
            out += character;
        }
        i += length;
    }
    return out;
}

} // namespace zeltra::cli
