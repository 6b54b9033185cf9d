// SPDX-License-Identifier: GPL-3.0-or-later
#include "interrupt.h"

#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>

#include "io/interruption.h"

namespace zeltra::cli {
namespace {

volatile std::sig_atomic_t caughtSignal = 0;

constexpr std::array<int, 4> INTERRUPTS = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
std::array<struct sigaction, INTERRUPTS.size()> previous;

extern "C" void RememberSignal(int signal)
{
    caughtSignal = signal;
    // Ends a wait on a stalled pipe, on whichever thread it waits.
    zeltra::RequestInterruption();
}

void Install(int signal, struct sigaction& before)
{
    sigaction(signal, nullptr, &before);
    // A signal that the caller told us to ignore (nohup, a background job)
    // stays ignored.
    if (before.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = RememberSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes of regular files are not interrupted anyway, and a
    // wait of the file layer on a pipe ends at the request made above;
    // restart whatever else might be, the flag is looked at after every
    // chunk and before the result gets its name.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, &before);
}

void SetAction(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

} // namespace

InterruptGuard::InterruptGuard()
{
    caughtSignal = 0;
    zeltra::ClearInterruption();
    for (std::size_t i = 0; i < INTERRUPTS.size(); ++i) {
        Install(INTERRUPTS[i], previous[i]);
    }
}

InterruptGuard::~InterruptGuard()
{
    for (std::size_t i = 0; i < INTERRUPTS.size(); ++i) {
        sigaction(INTERRUPTS[i], &previous[i], nullptr);
    }
}

int InterruptGuard::caught() const
{
    return caughtSignal;
}

void IgnoreWriteSignals()
{
    SetAction(SIGPIPE, SIG_IGN);
    SetAction(SIGXFSZ, SIG_IGN);
}

void EndBySignal(int signal)
{
    std::fflush(nullptr);
    SetAction(signal, SIG_DFL);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    raise(signal);
    // Not reached for the signals above; the status a shell would show.
    _exit(128 + signal);
}

std::string SignalName(int signal)
{
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    default: return "Signal " + std::to_string(signal);
    }
}

} // namespace zeltra::cli
