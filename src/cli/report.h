// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "exit_status.h"

namespace zeltra::cli {

// Writes a message to standard error, its first line headed by the
// program's name ("zeltra-cli: "), as a user of several programs in one
// pipeline needs to tell whose it is.
void Report(const std::string& message);

// The same head for a text written elsewhere.
std::string WithProgramName(const std::string& message);

// Flushes standard output, where results go. Failure::File when that fails;
// with a message, except when the reading program has ended (a pipe into
// head): then there is nobody to tell, as with the tools of the system.
Outcome StandardOutputFlushed();

} // namespace zeltra::cli
