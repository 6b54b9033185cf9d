// SPDX-License-Identifier: GPL-3.0-or-later
#include "exit_feedback.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QWidget>

namespace zeltra {

ExitFeedback::ExitFeedback(const QWidget& startButton, const QWidget& endButton)
    : window_(startButton.window()->windowHandle()), filter_(
                                                         startButton, endButton, [] {}, [this] { Stop(); })
{
    if (window_) {
        window_->installEventFilter(this);
    }
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

ExitFeedback::~ExitFeedback()
{
    QApplication::restoreOverrideCursor();
    if (window_) {
        window_->removeEventFilter(this);
    }
}

bool ExitFeedback::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Close) {
        Stop();
        event->ignore();
        return true;
    }
    return false;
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
