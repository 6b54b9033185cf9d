// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

#include "run_input_filter.h"

class QPushButton;
class QWidget;

namespace zeltra {

// The window's side of one transform run. The run works on a thread of its
// own (OffUiThread) while the window's event loop turns; Progress comes on
// the window's thread, queued after every chunk. While it lives, the start
// button counts the percent on the disk ("Schlüsselung läuft 42 %") and its
// tool tip says how to cancel; input is swallowed meanwhile, except Escape
// or a press on the start button, which cancel, and a press on the end
// button, which calls end. Gone, it gives the button its caption and tool
// tip back.
class RunFeedback {
public:
    RunFeedback(QPushButton& start, const QWidget& endButton, std::function<void()> end);
    ~RunFeedback();
    RunFeedback(const RunFeedback&) = delete;
    RunFeedback& operator=(const RunFeedback&) = delete;

    // From the transform's progress report.
    void Progress(std::uint64_t done, std::uint64_t total);
    void Cancel() { cancelled_.store(true); }
    // Asked by the run's thread after every chunk and before the naming.
    bool Cancelled() const { return cancelled_.load(); }

private:
    void ShowPercent(int percent);

    QPushButton& start_;
    const QString caption_;
    const QString toolTip_;
    int percent_ = -1;
    std::atomic<bool> cancelled_{false};
    RunInputFilter filter_;
};

} // namespace zeltra
