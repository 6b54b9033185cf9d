// SPDX-License-Identifier: GPL-3.0-or-later
#include "exit_feedback.h"

#include <QApplication>
#include <QCursor>

namespace zeltra {

ExitFeedback::ExitFeedback(const QWidget& startButton, const QWidget& endButton)
    : filter_(
          startButton, endButton, [] {}, [this] { Stop(); })
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    sinceEvents_.start();
}

ExitFeedback::~ExitFeedback()
{
    QApplication::restoreOverrideCursor();
}

bool ExitFeedback::Stopped()
{
    if (sinceEvents_.elapsed() >= EVENT_INTERVAL_MS) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        sinceEvents_.restart();
    }
    return stopped_;
}

ExitFeedback::Pause::Pause()
{
    QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}

ExitFeedback::Pause::~Pause()
{
    QApplication::restoreOverrideCursor();
}

} // namespace zeltra
