// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "option_entry.h"
#include "verdict.h"

namespace zeltra::cli {

using OptionHandler = std::function<Verdict(const OptionEntry& entry, const GivenOption& given)>;

// Reads a command line as GNU programs do: options and operands in any
// order, "--" ending the options; short options grouped ("-qe") and given
// their value in the same argument ("-t32") or the next; long options as
// "--name value" or "--name=value", by their own name, an alias, or an
// abbreviation that leaves no doubt which option it means (an exact name
// wins); "-" alone is an operand. Each option is handed to onOption in the
// order given; the first refusal, its own or the handler's, ends the
// reading. The operands are appended to operands.
Verdict ParseArgumentList(const std::vector<OptionEntry>& table, const std::vector<std::string>& arguments,
                          const OptionHandler& onOption, std::vector<std::string>& operands);

} // namespace zeltra::cli
