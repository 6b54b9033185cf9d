// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

namespace zeltra::test {

// What a program showed on a pseudo-terminal, read from its master side
// (which stays the caller's to open and close). Every wait is bounded: a
// program that shows nothing fails the test with what it did show.
class TerminalScreen {
public:
    explicit TerminalScreen(int master) : master_(master) {}

    // Reads until the terminal has shown text the given number of times;
    // fails when it does not within the time, or the program closed it.
    testing::AssertionResult Await(const std::string& text, std::size_t times,
                                   std::chrono::steady_clock::duration within);

    // Reads until the program has closed its side (it ended) or the time is
    // up; everything shown, from the first read on.
    const std::string& Drain(std::chrono::steady_clock::duration within);

    // Everything an ended program showed, while the slave side is still
    // open here: a mark written to it comes through behind all of it.
    std::string ShownBeforeMark(int slave, std::chrono::steady_clock::duration within);

    const std::string& shown() const { return shown_; }

private:
    enum class Read { Some, Closed, TimedOut };
    // One read of what is there, waiting until deadline for it.
    Read ReadSome(std::chrono::steady_clock::time_point deadline);

    int master_;
    std::string shown_;
};

// How often part appears in text.
std::size_t Occurrences(const std::string& text, const std::string& part);

} // namespace zeltra::test
