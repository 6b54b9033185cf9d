// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <system_error>

#include "exit_status.h"
#include "key/keystream.h"
#include "options.h"

namespace zeltra::cli {

// The key setting that the options describe: rotor letters upper-cased,
// rotor digits read as the window's entry field reads them, and the key text
// of mode Walze, or the text of the key file or of the setting file. A key
// file that holds no key text, and a key text with a character outside the
// single-byte code page, are refused.
struct KeyInput {
    KeySetting key;
    Outcome outcome; // failure when the key file cannot be used
};

KeyInput KeyInputFor(const Options& options);

// Reads the file at path ("-" for standard input), at most limit + 1 bytes,
// so that an overlong file shows itself; returns the file layer's error.
std::error_code ReadInput(const std::string& path, std::size_t limit, std::string& text);

// The key text of mode Walze for the rotor setting and depth of the options
// (single-byte code page).
std::string RotorKeyTextFor(const Options& options);

// Whether the options name the key setting everybody knows: the default
// rotor letters and digits with their own key text or the empty one.
bool UsesTheWellKnownSetting(const Options& options);

} // namespace zeltra::cli
