// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <csignal>
#include <pthread.h>
#include <thread>
#include <utility>

namespace zeltra {

// The threads of a transform make each other wait once or twice per
// chunk, for some microseconds. A thread put to sleep takes tens of
// microseconds to wake (longer on a virtual machine), so a waiting thread
// first checks for a while without sleeping: true when ready() came true
// within that time.
template <typename Ready> bool SpinUntil(const Ready& ready)
{
    constexpr auto kSpin = std::chrono::microseconds(200);
    const auto until = std::chrono::steady_clock::now() + kSpin;
    do {
        for (int i = 0; i < 4; ++i) {
            if (ready()) {
                return true;
            }
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    } while (std::chrono::steady_clock::now() < until);
    return ready();
}

// Starts a thread with all signals blocked: signals stay with the program's
// own threads, so that a handler never runs on a helper and its system
// calls are never interrupted.
template <typename Work> std::thread StartWithSignalsBlocked(Work&& work)
{
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    std::thread thread(std::forward<Work>(work));
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return thread;
}

} // namespace zeltra
