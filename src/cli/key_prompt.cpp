// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_prompt.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "cli_texts.h"
#include "interrupt.h"
#include "terminal_line.h"

namespace zeltra::cli {
namespace {

// Turns the terminal's echo off while it lives; the line is still edited
// and ended by Return as usual.
class EchoOff {
public:
    EchoOff(int fd, const termios& saved) : fd_(fd), saved_(saved)
    {
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL));
        on_ = tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (on_) {
            tcsetattr(fd_, TCSAFLUSH, &saved_);
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

    bool on() const { return on_; }

private:
    int fd_;
    termios saved_;
    bool on_ = false;
};

void Show(int fd, const std::string& text)
{
    // A prompt that does not reach the terminal leaves nothing to repair.
    (void)!write(fd, text.data(), text.size());
}

Outcome NoTerminal()
{
    return {Failure::Usage, texts::NoTerminalToAsk(), 0};
}

} // namespace

Outcome AskForKeyText(bool twice, std::string& text)
{
    const Descriptor terminal(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    termios saved{};
    if (terminal.get() < 0 || tcgetattr(terminal.get(), &saved) != 0) {
        return NoTerminal();
    }
    // Declared first, so that the echo is back before a signal's default
    // action may end the program.
    const InterruptGuard interrupt;
    const EchoOff echoOff(terminal.get(), saved);
    if (!echoOff.on()) {
        return NoTerminal();
    }
    std::string entries[2];
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        Show(terminal.get(), texts::KeyPrompt(i > 0));
        const LineEnd end =
            ReadTerminalLine(terminal.get(), entries[i], [&interrupt] { return interrupt.caught() != 0; });
        // Return is not echoed either; the next output starts a line.
        Show(terminal.get(), "\n");
        if (end == LineEnd::Interrupted) {
            const int signal = interrupt.caught();
            return {Failure::Interrupted, texts::KeyPromptInterrupted(signal), signal};
        }
        if (end == LineEnd::EndOfInput) {
            return {Failure::Usage, texts::KeyPromptEnded(), 0};
        }
    }
    if (twice && entries[0] != entries[1]) {
        return {Failure::Usage, texts::KeyEntriesDiffer(), 0};
    }
    text = entries[0];
    return {};
}

} // namespace zeltra::cli
