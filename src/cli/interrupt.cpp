#include "interrupt.h"

#include <csignal>

namespace zeltra::cli {
namespace {

volatile std::sig_atomic_t caughtSignal = 0;

struct sigaction previousInt;
struct sigaction previousTerm;

extern "C" void RememberSignal(int signal)
{
    caughtSignal = signal;
}

void Install(int signal, struct sigaction& previous)
{
    sigaction(signal, nullptr, &previous);
    // A signal that the caller told us to ignore (nohup, a background job)
    // stays ignored.
    if (previous.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = RememberSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes of regular files are not interrupted anyway; restart
    // whatever else might be, the flag is looked at after every chunk.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, &previous);
}

} // namespace

InterruptGuard::InterruptGuard()
{
    caughtSignal = 0;
    Install(SIGINT, previousInt);
    Install(SIGTERM, previousTerm);
}

InterruptGuard::~InterruptGuard()
{
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
}

int InterruptGuard::caught() const
{
    return caughtSignal;
}

std::string SignalName(int signal)
{
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "Signal " + std::to_string(signal);
}

} // namespace zeltra::cli
