// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exit_status.h"
#include "options.h"

namespace zeltra::cli {

// --pruefen: compares the check value of the key setting with the one in the
// header of every source and writes nothing. One result line per file goes
// to standard output ("NAME: passt", "NAME: passt nicht", "NAME: keine
// zlt-Datei", "NAME: Dateifehler"); what went wrong with a file goes to
// standard error. The outcome is the highest status of the files: 0 all
// match, 1 one does not match, 3 a file problem.
Outcome CheckFiles(const Options& options);

} // namespace zeltra::cli
