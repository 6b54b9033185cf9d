// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "key_input.h"

namespace zeltra::cli {

// The key setting of the options, read once, with the checks that KeyGen and
// SchluesselTest need already made: a failure is a usage failure.
KeyInput UsableKeyInput(const Options& options);

} // namespace zeltra::cli
