// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_text.h"

#include <cstdio>

#include "key/codepage.h"

namespace zeltra {
namespace {

// Control and formatting characters (C1 controls, direction marks, the byte
// order mark, specials) are named by their number only, so that a message
// cannot steer a terminal or reorder the text around it.
bool Visible(char32_t c)
{
    return !(c < 0xA0 || (c >= 0x2000 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF0 && c <= 0xFFFF) || c >= 0xE0000);
}

std::string CodePoint(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

std::string Named(char32_t c)
{
    return "das Zeichen " + (Visible(c) ? "„" + Utf8Of(c) + "“ (" + CodePoint(c) + ")" : CodePoint(c));
}

constexpr const char* CODE_PAGE = " darf nur Zeichen der Zeichentabelle Windows-1252 enthalten, also lateinische "
                                  "Buchstaben mit Umlauten und Akzenten, Ziffern und Satzzeichen.";

} // namespace

std::optional<std::string> KeyTextRefusal(const std::string& utf8)
{
    const std::optional<char32_t> c = FirstOutsideCodePage(utf8);
    if (!c) {
        return std::nullopt;
    }
    return "Der Schlüssel enthält " + Named(*c) + ", das Zeltra nicht verwenden kann. Ein Schlüssel" + CODE_PAGE +
           " Wählen Sie einen Schlüssel ohne dieses Zeichen.";
}

std::optional<std::string> RotorLettersRefusal(const std::string& utf8, bool masked)
{
    const std::optional<char32_t> c = FirstOutsideCodePage(utf8);
    if (!c) {
        return std::nullopt;
    }
    return "Die Walzenstellung enthält " + (masked ? std::string("ein Zeichen") : Named(*c)) +
           ", das Zeltra nicht verwenden kann. Eine Walzenstellung" + CODE_PAGE +
           " Wählen Sie eine Walzenstellung ohne dieses Zeichen.";
}

} // namespace zeltra
