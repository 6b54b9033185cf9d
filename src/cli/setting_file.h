// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exit_status.h"
#include "options.h"

namespace zeltra::cli {

// Reads the setting file that --einstellung-datei names ("-" for standard
// input) into the options. It is UTF-8 text (a byte order mark in front is
// allowed), one item a line as NAME=WERT, lines ending in "\n" or "\r\n",
// empty lines ignored:
//   walzenstellung=BUCHSTABEN   needed (also walze=)
//   walzennummern=ZIFFERN       needed (also nummer=)
//   schluesseltiefe=16|32|64|128 optional (also tiefe=, schlüsseltiefe=)
//   schluessel=TEXT             optional (also kennwort=, schlüssel=): the key
//                               text instead of the one of the rotors; empty
//                               for the empty key text
// The value is everything after the first "=", blanks included. A file that
// cannot be read, a line that is no item, an unknown or repeated name, a
// value that does not fit, and an item the command line gives too (-t, -s,
// -a, --leerer-schluessel) are refused with status 2 and a message naming
// the line by its number and what is wrong with it, never its content.
// Without a setting file the options stay as they are.
Outcome ApplySettingFile(Options& options);

} // namespace zeltra::cli
