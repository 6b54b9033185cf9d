// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <functional>

#include "run_input_filter.h"

class QPushButton;
class QWidget;

namespace zeltra {

// The window's side of one transform run. The run goes on the window's one
// thread, inside the start handler (only the core's chunk writer has a
// thread of its own), and calls Progress after every chunk. While it lives,
// the start button counts the percent done ("Schlüsselung läuft 42 %") and
// its tool tip says how to cancel; at most every 50 ms the toolkit handles
// what is pending (painting, timers, the desktop's requests, a close, a
// termination signal); input is swallowed meanwhile, except Escape or a
// press on the start button, which cancel, and a press on the end button,
// which calls end. Gone, it gives the button its caption and tool tip back.
class RunFeedback {
public:
    RunFeedback(QPushButton& start, const QWidget& endButton, std::function<void()> end);
    ~RunFeedback();
    RunFeedback(const RunFeedback&) = delete;
    RunFeedback& operator=(const RunFeedback&) = delete;

    // From the transform's progress report.
    void Progress(std::uint64_t done, std::uint64_t total);
    void Cancel() { cancelled_ = true; }
    // Asked by the transform after every chunk.
    bool Cancelled() const { return cancelled_; }
    // Asked right before the result gets its name: first hands out what
    // came during the final sync (an end request, Escape), however short
    // ago the toolkit last had its turn.
    bool CancelledBeforeNaming();

    // Longest time between two turns to the toolkit, in milliseconds.
    static constexpr qint64 EVENT_INTERVAL_MS = 50;

private:
    void ShowPercent(int percent);

    QPushButton& start_;
    const QString caption_;
    const QString toolTip_;
    int percent_ = -1;
    bool cancelled_ = false;
    QElapsedTimer sinceEvents_;
    RunInputFilter filter_;
};

} // namespace zeltra
