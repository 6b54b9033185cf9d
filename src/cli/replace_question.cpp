#include "replace_question.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "printable.h"

namespace zeltra::cli {
namespace {

// An open descriptor, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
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
bool StandardErrorIsControllingTerminal()
{
    const pid_t session = getsid(0);
    return session >= 0 && tcgetsid(STDERR_FILENO) == session;
}

enum class LineEnd { Newline, EndOfInput, Interrupted };

// Holds SIGINT and SIGTERM back while it lives, so that one arriving between
// a look at the interruption flag and the wait for input is not lost: ppoll
// lets them through only while it waits.
class HeldSignals {
public:
    HeldSignals()
    {
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGINT);
        sigaddset(&held, SIGTERM);
        sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    ~HeldSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

    const sigset_t& previous() const { return previous_; }

private:
    sigset_t previous_{};
};

// Reads one line from the terminal; a SIGINT or SIGTERM ends the wait.
LineEnd ReadLine(int fd, std::string& line, const std::function<bool()>& interrupted)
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

// "j" or "ja" in any case, blanks around it ignored, mean yes; anything else
// means no.
bool MeansYes(const std::string& answer)
{
    const auto first = answer.find_first_not_of(" \t\r");
    const auto last = answer.find_last_not_of(" \t\r");
    std::string word = first == std::string::npos ? std::string() : answer.substr(first, last - first + 1);
    for (char& c : word) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return word == "j" || word == "ja";
}

} // namespace

ReplaceAnswer AskToReplace(const std::string& target, const std::function<bool()>& interrupted)
{
    if (!StandardErrorIsControllingTerminal()) {
        return ReplaceAnswer::NoTerminal;
    }
    const Descriptor terminal(open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (terminal.get() < 0) {
        return ReplaceAnswer::NoTerminal;
    }
    std::fprintf(stderr, "Die Datei %s existiert bereits. Ersetzen? [j/N] ", Printable(target).c_str());
    std::fflush(stderr);
    std::string answer;
    const LineEnd end = ReadLine(terminal.get(), answer, interrupted);
    if (end != LineEnd::Newline) {
        // The person's Return did not end the line on the screen.
        std::fputc('\n', stderr);
    }
    return end == LineEnd::Newline && MeansYes(answer) ? ReplaceAnswer::Replace : ReplaceAnswer::Keep;
}

} // namespace zeltra::cli
