// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <thread>

namespace zeltra::test {

// How long a test waits for what a program it started should do at once: a
// prompt or a figure on its terminal, its input read, its first bytes
// written, its end once a signal came. A program that hangs fails its test
// within this, instead of holding up the whole run; the bound is generous
// for a busy machine and the sanitizers.
constexpr std::chrono::seconds PROMPT_WAIT{10};

// How long a whole run of a started program may take; the tests' longest
// runs move 64 MiB.
constexpr std::chrono::seconds RUN_WAIT{20};

// Waits until holds() is true, looking every millisecond; false when it is
// still not true once within has passed.
template <typename Condition> bool WaitUntil(const Condition& holds, std::chrono::steady_clock::duration within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return holds();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Milliseconds left until deadline, for poll; 0 once it has passed.
inline int MillisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace zeltra::test
