// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal_line.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace zeltra::cli {
namespace {

// Holds the interrupting signals back while it lives, so that one arriving
// between a look at the interruption flag and the wait for input is not
// lost: ppoll lets them through only while it waits.
class HeldSignals {
public:
    HeldSignals()
    {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            sigaddset(&held, signal);
        }
        sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    ~HeldSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

    const sigset_t& previous() const { return previous_; }

private:
    sigset_t previous_{};
};

} // namespace

Descriptor::~Descriptor()
{
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool StandardErrorIsControllingTerminal()
{
    const pid_t session = getsid(0);
    return session >= 0 && tcgetsid(STDERR_FILENO) == session;
}

LineEnd ReadTerminalLine(int fd, std::string& line, const std::function<bool()>& interrupted)
{
    const HeldSignals held;
    for (;;) {
        if (interrupted()) {
            return LineEnd::Interrupted;
        }
        pollfd waiting{fd, POLLIN, 0};
        if (ppoll(&waiting, 1, nullptr, &held.previous()) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return LineEnd::EndOfInput;
        }
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got <= 0) {
            return LineEnd::EndOfInput;
        }
        if (c == '\n') {
            return LineEnd::Newline;
        }
        line += c;
    }
}

} // namespace zeltra::cli
