// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "exit_status.h"
#include "io/descriptor.h"

namespace zeltra::cli {

// Whether a terminal only shows bytes: valid UTF-8 without controls but tab,
// newline and a carriage return right before a newline. ESC starts sequences
// that retitle, clear or reprogram a terminal; the other C0 controls, DEL,
// the C1 controls (U+0080 to U+009F, some terminals' ESC) and bytes that are
// no UTF-8 move the cursor, overwrite what was shown or are read as such.
bool IsTerminalText(std::string_view bytes);

// A decryption bound for a terminal: the result is held in memory (never on
// a disk) until the whole of it is known, then shown only when it is text
// the terminal shows as it is; the first byte goes out after the last one
// was looked at.
class TerminalOutput {
public:
    TerminalOutput();

    // Where the transform writes; negative when no memory could be had.
    int descriptor() const { return held_.get(); }
    // Shows what was written to descriptor() on out, or refuses (exit
    // status 2) and shows nothing.
    Outcome Show(int out) const;

private:
    zeltra::Descriptor held_;
};

} // namespace zeltra::cli
