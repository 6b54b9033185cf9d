// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace zeltra::cli {

// An open descriptor, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

// Only the terminal that the person at the keyboard sees: standard error
// must be the controlling terminal, and /dev/tty is that same terminal. A
// terminal the program merely writes to (a log on a pseudo-terminal of some
// other session) is nobody to ask.
bool StandardErrorIsControllingTerminal();

enum class LineEnd { Newline, EndOfInput, Interrupted };

// Reads one line from the terminal, without its line end; a SIGINT or
// SIGTERM ends the wait, as does interrupted() returning true.
LineEnd ReadTerminalLine(int fd, std::string& line, const std::function<bool()>& interrupted);

} // namespace zeltra::cli
