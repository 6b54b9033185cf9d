// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zeltra::cli {

// Runs zeltra-cli with its command line and returns the exit status.
int RunCli(int argc, char* argv[]);

} // namespace zeltra::cli
