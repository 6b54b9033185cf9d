// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal_screen.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "wait_until.h"

namespace zeltra::test {

TerminalScreen::Read TerminalScreen::ReadSome(std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        pollfd waiting{master_, POLLIN, 0};
        const int ready = poll(&waiting, 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            return Read::TimedOut;
        }
        std::array<char, 4096> buffer{};
        const ssize_t got = read(master_, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return Read::Closed; // EIO once the program has gone
        }
        shown_.append(buffer.data(), static_cast<std::size_t>(got));
        return Read::Some;
    }
}

testing::AssertionResult TerminalScreen::Await(const std::string& text, std::size_t times,
                                               std::chrono::steady_clock::duration within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (Occurrences(shown_, text) < times) {
        const Read read = ReadSome(deadline);
        if (read != Read::Some) {
            return testing::AssertionFailure()
                   << "the terminal did not show \"" << text << "\" " << times << " time(s) "
                   << (read == Read::Closed
                           ? "before the program closed it"
                           : "within " +
                                 std::to_string(std::chrono::duration_cast<std::chrono::seconds>(within).count()) +
                                 " s")
                   << "; it showed: \"" << shown_ << "\"";
        }
    }
    return testing::AssertionSuccess();
}

const std::string& TerminalScreen::Drain(std::chrono::steady_clock::duration within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (ReadSome(deadline) == Read::Some) {
    }
    return shown_;
}

std::string TerminalScreen::ShownBeforeMark(int slave, std::chrono::steady_clock::duration within)
{
    const std::string mark = "\x02Ende\x03";
    if (write(slave, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size())) {
        return "(the mark could not be written)";
    }
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (shown_.size() < mark.size() || shown_.compare(shown_.size() - mark.size(), mark.size(), mark) != 0) {
        if (ReadSome(deadline) != Read::Some) {
            return shown_;
        }
    }
    return shown_.substr(0, shown_.size() - mark.size());
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

} // namespace zeltra::test
