// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "exit_status.h"

namespace zeltra::cli {

// Asks for the key text at the terminal (/dev/tty) with echo off, so that it
// never shows on the screen, and a second time when twice is true (before
// an encryption, where a typing error would lock the file away); two entries
// that differ are refused. The terminal is restored whatever happens, a
// signal included.
Outcome AskForKeyText(bool twice, std::string& text);

} // namespace zeltra::cli
