// SPDX-License-Identifier: GPL-3.0-or-later
// zeltra-cli: encrypts and decrypts files in the zlt format from the command
// line.
#include "app.h"

int main(int argc, char* argv[])
{
    return zeltra::cli::RunCli(argc, argv);
}
