// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_helpers.h"

#include "utf8.h"

namespace zeltra {

std::string ReplaceAll(const std::string& text, const std::string& find, const std::string& replacement)
{
    if (find.empty()) {
        return text;
    }
    std::string s = text;
    std::size_t pos = 0;
    while ((pos = s.find(find, pos)) != std::string::npos) {
        s.replace(pos, find.size(), replacement);
        pos += replacement.size();
    }
    return s;
}

namespace {

// The small letter of a capital, for the alphabets CaseFolded names.
char32_t SmallLetter(char32_t c)
{
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F)) {
        return c + 0x20;
    }
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    // Latin Extended-A pairs a capital (even) with its small letter (odd),
    // except around the dotless i and the long s, which keep their own.
    if (c >= 0x100 && c <= 0x137 && c % 2 == 0 && c != 0x130) {
        return c + 1;
    }
    if (c >= 0x139 && c <= 0x148 && c % 2 == 1) {
        return c + 1;
    }
    if (c >= 0x14A && c <= 0x177 && c % 2 == 0) {
        return c + 1;
    }
    if (c == 0x178) {
        return 0xFF;
    }
    if (c >= 0x179 && c <= 0x17E && c % 2 == 1) {
        return c + 1;
    }
    return c;
}

} // namespace

std::string CaseFolded(const std::string& name)
{
    std::string folded;
    folded.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t start = i;
        const char32_t c = DecodeUtf8(name, i);
        if (c == MALFORMED_UTF8) {
            folded += name[start];
            continue;
        }
        AppendUtf8(folded, SmallLetter(c));
    }
    return folded;
}

} // namespace zeltra
