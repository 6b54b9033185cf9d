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
// button, which calls end. A cancel is shown at once ("Schlüsselung wird
// abgebrochen", or "Zeltra wird beendet" when the program ends after the
// run), however long the run still waits for the disk before it hears it.
// Gone, it gives the button its caption and tool tip back.
class RunFeedback {
public:
    RunFeedback(QPushButton& start, const QWidget& endButton, std::function<void()> end);
    ~RunFeedback();
    RunFeedback(const RunFeedback&) = delete;
    RunFeedback& operator=(const RunFeedback&) = delete;

    // From the transform's progress report.
    void Progress(std::uint64_t done, std::uint64_t total);
    // On the window's thread: the run is to stop, or to stop because the
    // program ends after it.
    void Cancel();
    void CancelToEnd();
    // Asked by the run's thread after every chunk and before the naming.
    bool Cancelled() const { return cancelled_.load(); }
    // Cancelled, and the program ends after the run.
    bool Ending() const { return ending_; }

private:
    void ShowPercent(int percent);
    void ShowCancel(const QString& caption);

    QPushButton& start_;
    const QString caption_;
    const QString toolTip_;
    int percent_ = -1;
    std::atomic<bool> cancelled_{false};
    bool ending_ = false;
    RunInputFilter filter_;
};

} // namespace zeltra
