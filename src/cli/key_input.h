#pragma once

#include <string>

#include "exit_status.h"
#include "keystream.h"
#include "options.h"

namespace zeltra::cli {

// The key setting that the options describe: rotor letters upper-cased,
// rotor digits read as the window's entry field reads them, and the key text
// of mode Walze, or the text of the key file.
struct KeyInput {
    KeySetting key;
    Outcome outcome; // failure when the key file cannot be used
};

KeyInput KeyInputFor(const Options& options);

// The key text of mode Walze for the rotor setting and depth of the options
// (single-byte code page).
std::string RotorKeyText(const Options& options);

} // namespace zeltra::cli
