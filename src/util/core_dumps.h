// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zeltra {

// Keeps the key setting out of core files and away from other processes of
// the same user: the process becomes non-dumpable (no core file, no ptrace,
// /proc/PID belongs to root) and its core file limit becomes 0, so that no
// signal at any later moment (SIGQUIT, SIGSEGV, SIGABRT) can leave a core.
// Called first thing in main, before any key input is read or any window
// is built. Programs the process starts are dumpable again after their
// exec.
void ForbidCoreDumps();

} // namespace zeltra
