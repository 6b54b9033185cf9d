// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_feedback.h"

#include "window_texts.h"

#include <QPushButton>

#include <utility>

namespace zeltra {

RunFeedback::RunFeedback(QPushButton& start, const QWidget& endButton, std::function<void()> end)
    : start_(start), caption_(start.text()), toolTip_(start.toolTip()),
      filter_(
          start, endButton, [this] { Cancel(); }, std::move(end))
{
    start_.setToolTip(texts::CancelTip());
    ShowPercent(0);
    // On the screen before the first byte is read, however long that takes.
    start_.repaint();
}

RunFeedback::~RunFeedback()
{
    start_.setText(caption_);
    start_.setToolTip(toolTip_);
}

void RunFeedback::Cancel()
{
    if (!cancelled_.load()) {
        ShowCancel(texts::CancellingCaption());
    }
}

void RunFeedback::CancelToEnd()
{
    ending_ = true;
    ShowCancel(texts::EndingCaption());
}

void RunFeedback::ShowCancel(const QString& caption)
{
    cancelled_.store(true);
    start_.setText(caption);
}

// The progress still queued when the run was cancelled would hide that it
// stops.
void RunFeedback::Progress(std::uint64_t done, std::uint64_t total)
{
    if (cancelled_.load()) {
        return;
    }
    ShowPercent(total == 0 || done >= total ? 100 : static_cast<int>(done * 100 / total));
}

void RunFeedback::ShowPercent(int percent)
{
    if (percent != percent_) {
        percent_ = percent;
        start_.setText(texts::RunningCaption(percent));
    }
}

} // namespace zeltra
