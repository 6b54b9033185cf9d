// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace zeltra::cli {

enum class ReplaceAnswer {
    Replace,    // the person answered yes
    Keep,       // no, an empty line, the end of input, or an interruption
    ReplaceAll, // yes, for this file and every one that follows
    KeepAll,    // no, for this file and every one that follows
    NoTerminal, // nobody to ask: standard error is not the controlling terminal
};

// Asks on standard error whether the existing file target may be replaced,
// and reads the answer from the terminal (not from standard input, which may
// carry the key text): "j" or "ja" in any case is yes, "n", "nein" or an
// empty line no; with forAll, "a" (alle) and "k" (keine) answer for the
// files that follow too. An answer it does not understand is asked again.
// interrupted tells whether a signal arrived meanwhile.
ReplaceAnswer AskToReplace(const std::string& target, const std::function<bool()>& interrupted, bool forAll = false);

// Whether an answer agrees to replacing.
bool Agrees(ReplaceAnswer answer);

} // namespace zeltra::cli
