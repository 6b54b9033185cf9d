// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include "run_input_filter.h"

class QEvent;
class QWidget;

namespace zeltra {

// The window's side of the work the exit handling does between its
// questions: reading a file to tell whether it changed, encrypting one
// again. It goes on the window's one thread. While it lives the cursor is
// the busy one, input to the main window is swallowed, and Stopped gives
// the toolkit its turn at most every 50 ms (painting, a close, a
// termination signal). Closing the window again (its title bar, a press on
// the end button) or the end of the session calls Stop: the work ends
// soon, and nothing is decided on what it did not see.
class ExitFeedback : public QObject {
public:
    ExitFeedback(const QWidget& startButton, const QWidget& endButton);
    ~ExitFeedback() override;
    ExitFeedback(const ExitFeedback&) = delete;
    ExitFeedback& operator=(const ExitFeedback&) = delete;

    void Stop() { stopped_ = true; }
    // Asked after every chunk read or written; hands out what is pending
    // when it is due.
    bool Stopped();
    bool StopAsked() const { return stopped_; }

    // While a question or notice of the exit handling is open: the normal
    // cursor.
    class Pause {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;
    };

    // Longest time between two turns to the toolkit, in milliseconds.
    static constexpr qint64 EVENT_INTERVAL_MS = 50;

    // A close of the main window's window (its title bar) that comes while
    // the first close is still handled never reaches the window's own
    // handler: it is read here.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWindow> window_;
    bool stopped_ = false;
    QElapsedTimer sinceEvents_;
    RunInputFilter filter_;
};

} // namespace zeltra
