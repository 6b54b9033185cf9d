// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/interruption.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace zeltra {
namespace {

// Made before main, so that a signal handler never creates it.
const int wakeUp = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

} // namespace

void RequestInterruption() noexcept
{
    const int savedErrno = errno;
    requested.store(true);
    if (wakeUp >= 0) {
        const std::uint64_t one = 1;
        // A full counter already wakes every wait; nothing is lost.
        [[maybe_unused]] const ssize_t written = ::write(wakeUp, &one, sizeof one);
    }
    errno = savedErrno;
}

bool InterruptionRequested() noexcept
{
    return requested.load();
}

void ClearInterruption() noexcept
{
    requested.store(false);
    if (wakeUp >= 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(wakeUp, &count, sizeof count);
    }
}

int InterruptionDescriptor() noexcept
{
    return wakeUp;
}

} // namespace zeltra
