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

// Blocks every signal on the calling thread while it lives and restores the
// mask it found when it goes, on every path out of the scope.
class AllSignalsBlocked {
public:
    AllSignalsBlocked()
    {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous_);
    }
    ~AllSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    AllSignalsBlocked(const AllSignalsBlocked&) = delete;
    AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

// Starts a thread with all signals blocked: signals stay with the program's
// own threads, so that a handler never runs on a helper and its system
// calls are never interrupted. The new thread inherits the mask; the
// calling thread has its own back even when the thread cannot be started.
template <typename Work> std::thread StartWithSignalsBlocked(Work&& work)
{
    const AllSignalsBlocked blocked;
    return std::thread(std::forward<Work>(work));
}

} // namespace zeltra
