// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zeltra::cli {

// While it lives, SIGINT, SIGTERM, SIGHUP (the terminal went away) and
// SIGQUIT no longer end the program at once; they are remembered, so that a
// running transform can stop and clean up. The previous handling is restored
// when it goes.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // The signal caught, 0 when none.
    int caught() const;
};

// A write to a closed pipe or past the file size limit (ulimit -f) fails
// with its error (EPIPE, EFBIG) instead of ending the program: the transform
// then cleans up and reports it, and a message that cannot be written is no
// reason to fail a finished run.
void IgnoreWriteSignals();

// Ends the program by the signal that interrupted it, after the clean-up:
// a calling shell sees a death by that signal (and shows 128 + signal), so
// a loop over files stops as it does for any other program. SIGQUIT leaves
// no core file, which would hold the key setting: main made the process
// non-dumpable (ForbidCoreDumps).
[[noreturn]] void EndBySignal(int signal);

// The name of a signal for messages: "SIGINT", "SIGHUP".
std::string SignalName(int signal);

} // namespace zeltra::cli
