// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace zeltra {

// While it lives, SIGTERM, SIGHUP, SIGINT and SIGQUIT end the program in
// order: the event loop ends, without the windows being asked to close, and
// QCoreApplication::aboutToQuit is emitted, where the window runs its exit
// handling for an end with nobody to ask. The first three are the signals a
// desktop sends to the programs still running when its session ends;
// SIGQUIT (Ctrl+\ in the terminal that started the program) would
// otherwise end it at once, leaving a decrypted file behind. Just
// before, Received is emitted, so that a transform running inside an event
// handler (which lets the toolkit handle its events meanwhile) can stop and
// let the event loop end. The previous handling comes back when it goes.
// The first signal that came stays known (Caught), so that the program can
// tell it by its exit status once it has ended in order.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The first termination signal that came, or 0.
    int Caught() const { return caught_; }

signals:
    // A termination signal came; the event loops are told to end next.
    void Received();

private:
    static constexpr int SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
    static constexpr std::size_t SIGNAL_COUNT = sizeof SIGNALS / sizeof SIGNALS[0];

    void Install();
    void Quit();

    // The handler writes to pipe_[1]; the event loop reads pipe_[0].
    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_[SIGNAL_COUNT] = {};
    bool installed_[SIGNAL_COUNT] = {};
    int caught_ = 0;
};

} // namespace zeltra
