// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_helpers.h"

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

} // namespace zeltra
