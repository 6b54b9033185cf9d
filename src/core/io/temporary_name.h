// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zeltra {

// The name of a named temporary file: ".zeltra-", eight of [a-z0-9], ".tmp".
// A fresh one at each call.
std::string TemporaryName();
// Whether name has that form: only such files can be leftovers of a run.
bool IsTemporaryName(const std::string& name);

} // namespace zeltra
