// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zeltra {

// A file name or another text from the user (UTF-8) as it may appear in a
// message, on a terminal or in a message box, so that it can neither move
// the cursor, send an escape sequence, break the line nor reorder or hide
// the text around it, and the shown name stays unambiguous:
// - every control character (C0, DEL, the C1 controls U+0080 to U+009F) and
//   every byte that is not part of well-formed UTF-8 is written as \xHH,
//   byte by byte ("\x0a", "\xc2\x9b");
// - the characters that reorder text or take no room (the direction marks
//   and embeddings U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to
//   U+2069; the zero-width characters U+200B to U+200D and U+FEFF) and the
//   line and paragraph separators U+2028 and U+2029 as \u{…} ("\u{202e}");
// - a backslash as \\.
// Everything else is kept as it is.
std::string Printable(const std::string& text);

} // namespace zeltra
