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
// - the characters that reorder text, take no room or look like a plain
//   space as \u{…} ("\u{202e}"): every format character of Unicode
//   (general category Cf: the direction marks, embeddings, overrides and
//   isolates, the zero-width characters and U+FEFF, the soft hyphen U+00AD,
//   the invisible operators U+2060 to U+2064, U+180E, the tags U+E0001 and
//   U+E0020 to U+E007F, ...), the line and paragraph separators U+2028 and
//   U+2029, the Hangul fillers U+115F, U+1160, U+3164 and U+FFA0, the
//   combining grapheme joiner U+034F and the no-break spaces U+00A0, U+2007
//   and U+202F;
// - a backslash as \\.
// Everything else is kept as it is.
std::string Printable(const std::string& text);

} // namespace zeltra
