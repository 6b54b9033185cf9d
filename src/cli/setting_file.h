// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exit_status.h"
#include "options.h"

namespace zeltra::cli {

// Reads the setting file that --einstellung-datei names ("-" for standard
// input) into the options. It is UTF-8 text (a byte order mark in front is
// allowed), one item a line as NAME=WERT, lines ending in "\n" or "\r\n",
// empty lines ignored:
//   walze=BUCHSTABEN   needed
//   nummer=ZIFFERN     needed
//   tiefe=16|32|64|128 optional
//   kennwort=TEXT      optional; the key text instead of the one of the rotors
// The value is everything after the first "=", blanks included. A line that
// is no item, an unknown or repeated name, a value that does not fit, and an
// item the command line gives too (--tiefe, --kennwort-datei; --kennwort
// with a key text) are refused with a message naming the line by its
// number and what is wrong with it, never its content. Without a setting
// file the options stay as they are.
Outcome ApplySettingFile(Options& options);

} // namespace zeltra::cli
