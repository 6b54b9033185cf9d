// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "io/file_system.h"

namespace zeltra::cli {

// Runs zeltra-cli with its command line and returns the exit status; an
// interrupted run ends the process by its signal instead. The transforms
// reach the disk through files.
int RunCli(int argc, char* argv[], FileSystem& files = DefaultFileSystem());

} // namespace zeltra::cli
