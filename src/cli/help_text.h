// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zeltra::cli {

// The help printed by --help: the calls, one line for each option of the
// option table, the other names understood, the exit statuses and where the
// manual is. Lines are at most 80 columns.
std::string UsageText();

} // namespace zeltra::cli
