// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_feedback.h"

#include "window_texts.h"

#include <QCoreApplication>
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
    sinceEvents_.start();
}

RunFeedback::~RunFeedback()
{
    start_.setText(caption_);
    start_.setToolTip(toolTip_);
}

// Input that the toolkit hands out here goes to the filter, which swallows
// it; postponing it instead (ExcludeUserInputEvents) would deliver it after
// the run.
void RunFeedback::Progress(std::uint64_t done, std::uint64_t total)
{
    ShowPercent(total == 0 || done >= total ? 100 : static_cast<int>(done * 100 / total));
    if (sinceEvents_.elapsed() >= EVENT_INTERVAL_MS) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        sinceEvents_.restart();
    }
}

bool RunFeedback::CancelledBeforeNaming()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    sinceEvents_.restart();
    return cancelled_;
}

void RunFeedback::ShowPercent(int percent)
{
    if (percent != percent_) {
        percent_ = percent;
        start_.setText(texts::RunningCaption(percent));
    }
}

} // namespace zeltra
