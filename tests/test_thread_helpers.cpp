// SPDX-License-Identifier: GPL-3.0-or-later
// A thread of the core starts with every signal blocked, and the thread that
// starts it keeps its own mask, also when the start fails.
#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <thread>

#include "thread_helpers.h"

namespace zeltra {
namespace {

// The signals a program meets, and whether each is blocked on this thread.
std::string BlockedNow()
{
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    std::string blocked;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGCHLD, SIGPIPE}) {
        blocked += sigismember(&mask, signal) == 1 ? 'b' : '-';
    }
    return blocked;
}

// Sets this thread's mask to block SIGUSR1 alone for the length of a test.
class OwnMask {
public:
    OwnMask()
    {
        sigset_t usr1;
        sigemptyset(&usr1);
        sigaddset(&usr1, SIGUSR1);
        pthread_sigmask(SIG_SETMASK, &usr1, &previous_);
    }
    ~OwnMask() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    OwnMask(const OwnMask&) = delete;
    OwnMask& operator=(const OwnMask&) = delete;

    static constexpr const char* BLOCKED = "----b---";

private:
    sigset_t previous_;
};

TEST(StartWithSignalsBlockedTest, TheThreadBlocksEverySignalAndTheCallerKeepsItsMask)
{
    const OwnMask own;
    ASSERT_EQ(BlockedNow(), OwnMask::BLOCKED);
    std::string onTheThread;
    std::thread thread = StartWithSignalsBlocked([&onTheThread] { onTheThread = BlockedNow(); });
    thread.join();
    EXPECT_EQ(onTheThread, "bbbbbbbb");
    EXPECT_EQ(BlockedNow(), OwnMask::BLOCKED);
}

// The work is copied into the new thread before it starts; a copy that
// throws stands for a thread that cannot be started.
struct WorkThatCannotBeCopied {
    WorkThatCannotBeCopied() = default;
    WorkThatCannotBeCopied(const WorkThatCannotBeCopied&) { throw std::runtime_error("no copy"); }
    WorkThatCannotBeCopied& operator=(const WorkThatCannotBeCopied&) = delete;
    void operator()() const {}
};

TEST(StartWithSignalsBlockedTest, TheCallerKeepsItsMaskWhenTheThreadCannotStart)
{
    const OwnMask own;
    const WorkThatCannotBeCopied work;
    EXPECT_THROW(StartWithSignalsBlocked(work), std::runtime_error);
    EXPECT_EQ(BlockedNow(), OwnMask::BLOCKED);
}

} // namespace
} // namespace zeltra
