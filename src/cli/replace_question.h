// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace zeltra::cli {

enum class ReplaceAnswer {
    Replace,    // the person answered yes
    Keep,       // no, an empty line, the end of input, or an interruption
    NoTerminal, // nobody to ask: standard error is not the controlling terminal
};

// Asks on standard error whether the existing file target may be replaced,
// and reads the answer from the terminal (not from standard input, which may
// carry the key text). "j" or "ja" in any case means yes. interrupted tells
// whether a signal arrived meanwhile.
ReplaceAnswer AskToReplace(const std::string& target, const std::function<bool()>& interrupted);

} // namespace zeltra::cli
