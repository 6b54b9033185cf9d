// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exit_status.h"
#include "io/file_system.h"
#include "options.h"

namespace zeltra::cli {

// --mehrere: transforms every source of the options into its derived target
// (in the target folder when one is given), with one key setting read once.
// A file that fails is reported on standard error and the run goes on; the
// outcome carries the summary line and the highest status of the failures.
// The transforms reach the disk through files.
Outcome RunBatch(const Options& options, FileSystem& files);

} // namespace zeltra::cli
