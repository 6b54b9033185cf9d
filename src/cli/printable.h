// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zeltra::cli {

// A file name or another text from the user as it may appear in a message on
// a terminal: every control character (C0, DEL, the C1 controls U+0080 to
// U+009F) and every byte that is not part of well-formed UTF-8 is written as
// \xHH, byte by byte, and a backslash as \\, so that a name can neither move
// the cursor nor send an escape sequence, and the shown name stays
// unambiguous. Everything else is kept as it is.
std::string Printable(const std::string& text);

} // namespace zeltra::cli
