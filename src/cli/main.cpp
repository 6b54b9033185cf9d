// SPDX-License-Identifier: GPL-3.0-or-later
// zeltra-cli: encrypts and decrypts files in the zlt format from the command
// line.
#include "app.h"
#include "core_dumps.h"

int main(int argc, char* argv[])
{
    // Before the key setting is read: a signal while it is read from a pipe
    // or a terminal must not leave it in a core file.
    zeltra::ForbidCoreDumps();
    return zeltra::cli::RunCli(argc, argv);
}
