// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <atomic>

#include "run_input_filter.h"

class QEvent;
class QWidget;

namespace zeltra {

// The window's side of the work the exit handling does between its
// questions: reading a file to tell whether it changed, encrypting one
// again, deleting one. The work goes on a thread of its own (OffUiThread)
// while the window's event loop turns; the questions stay on the window's
// thread. While it lives the cursor is the busy one and input to the main
// window is swallowed. Closing the window again (its title bar, a press on
// the end button) or the end of the session calls Stop: the work, which
// asks Stopped after every chunk, ends soon, and nothing is decided on what
// it did not see.
class ExitFeedback : public QObject {
public:
    ExitFeedback(const QWidget& startButton, const QWidget& endButton);
    ~ExitFeedback() override;
    ExitFeedback(const ExitFeedback&) = delete;
    ExitFeedback& operator=(const ExitFeedback&) = delete;

    // On the window's thread.
    void Stop() { stopped_.store(true); }
    // Asked on the work's thread after every chunk read or written.
    bool Stopped() const { return stopped_.load(); }

    // While a question or notice of the exit handling is open: the normal
    // cursor.
    class Pause {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;
    };

    // A close of the main window's window (its title bar) that comes while
    // the first close is still handled never reaches the window's own
    // handler: it is read here.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWindow> window_;
    std::atomic<bool> stopped_{false};
    RunInputFilter filter_;
};

} // namespace zeltra
