#pragma once

#include <string>

namespace zeltra::cli {

// While it lives, SIGINT and SIGTERM no longer end the program at once; they
// are remembered, so that a running transform can stop and clean up. The
// previous handling is restored when it goes.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // The signal caught, 0 when none.
    int caught() const;
};

// The name of a signal for messages: "SIGINT", "SIGTERM".
std::string SignalName(int signal);

} // namespace zeltra::cli
