// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_form.h"

#include <cctype>
#include <cstring>
#include <regex>

namespace zeltra::test {
namespace {

// The English texts of the C library, as the "C" locale gives them; the
// common ones are long enough to be recognised inside a message.
std::string EnglishSystemText(const std::string& message)
{
    for (int error = 1; error < 134; ++error) {
        const std::string english = std::strerror(error);
        if (english.size() >= 8 && english.rfind("Unknown error", 0) != 0 &&
            message.find(english) != std::string::npos) {
            return english;
        }
    }
    return {};
}

} // namespace

std::string MessageFormProblem(const std::string& message)
{
    if (std::regex_search(message, std::regex("\\. \\("))) {
        return "bracketed fragment after a full stop";
    }
    if (message.find('"') != std::string::npos) {
        return "straight double quote";
    }
    if (const std::string english = EnglishSystemText(message); !english.empty()) {
        return "English system text \"" + english + "\"";
    }
    // "U+6C49" and the like name a character, not an amount.
    if (std::regex_search(message, std::regex("(^|[^0-9A-F+])[0-9]{5,}"))) {
        return "number of five or more digits not grouped";
    }
    return {};
}

} // namespace zeltra::test
