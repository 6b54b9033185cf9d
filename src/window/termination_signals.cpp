// SPDX-License-Identifier: GPL-3.0-or-later
#include "termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "window_texts.h"

namespace zeltra {
namespace {

// Only the signal handler and the constructor and destructor touch it.
volatile std::sig_atomic_t writeEnd = -1;

extern "C" void WakeEventLoop(int signal)
{
    const int savedErrno = errno;
    const char byte = static_cast<char>(signal);
    if (writeEnd >= 0) {
        // A full socket already holds a wake-up; nothing is lost.
        [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipe_) != 0) {
        qWarning("%s", qUtf8Printable(texts::SignalsNotCaught()));
        return;
    }
    ::fcntl(pipe_[1], F_SETFL, ::fcntl(pipe_[1], F_GETFL) | O_NONBLOCK);
    writeEnd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::Quit);
    Install();
}

TerminationSignals::~TerminationSignals()
{
    for (std::size_t i = 0; i < SIGNAL_COUNT; ++i) {
        if (installed_[i]) {
            ::sigaction(SIGNALS[i], &previous_[i], nullptr);
        }
    }
    writeEnd = -1;
    // Stop watching the socket before it closes.
    delete notifier_;
    for (const int fd : pipe_) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void TerminationSignals::Install()
{
    for (std::size_t i = 0; i < SIGNAL_COUNT; ++i) {
        ::sigaction(SIGNALS[i], nullptr, &previous_[i]);
        // A signal that the caller told us to ignore (nohup) stays ignored.
        if (previous_[i].sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = WakeEventLoop;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        installed_[i] = ::sigaction(SIGNALS[i], &action, nullptr) == 0;
    }
}

void TerminationSignals::Quit()
{
    char bytes[16];
    const ssize_t got = ::read(pipe_[0], bytes, sizeof bytes);
    if (got > 0 && caught_ == 0) {
        caught_ = static_cast<unsigned char>(bytes[0]);
    }
    // Not quit(): that first closes the windows as their title bars do, and
    // closing the main window asks questions that nobody is there to answer.
    // exit() only ends the event loops, a question's included; aboutToQuit
    // follows.
    emit Received();
    QCoreApplication::exit(0);
}

} // namespace zeltra
