// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "option_entry.h"

namespace zeltra::cli {

// What is wrong with a table of options, one sentence a fault, empty when
// nothing is: a long name (own or other) or a short form used twice, an
// option with no row or with two, a row without its handler or its help
// line. A name used twice would leave the command line meaning two things,
// and an option without a row could not be named in a message; the tests
// hold OptionTable to this.
std::vector<std::string> OptionTableFaults(const std::vector<OptionEntry>& table);

} // namespace zeltra::cli
