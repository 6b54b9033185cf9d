// SPDX-License-Identifier: GPL-3.0-or-later
#include "modal_driver.h"

#include <QApplication>
#include <QTimer>

namespace zeltra::test {

namespace {
constexpr int POLL_MILLISECONDS = 10;
constexpr qint64 RETRY_MILLISECONDS = 10000;
} // namespace

ModalDriver::ModalDriver()
{
    QTimer::singleShot(POLL_MILLISECONDS, this, &ModalDriver::Poll);
}

void ModalDriver::Poll()
{
    if (steps_.isEmpty()) {
        return;
    }
    QTimer::singleShot(POLL_MILLISECONDS, this, &ModalDriver::Poll);
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || !steps_.front().matches(modal)) {
        return;
    }
    const Step step = steps_.takeFirst();
    if (step.act(modal)) {
        retrying_.invalidate();
        return;
    }
    steps_.prepend(step);
    if (!retrying_.isValid()) {
        retrying_.start();
    } else if (retrying_.hasExpired(RETRY_MILLISECONDS)) {
        qWarning("A modal window could not be answered in time; closing it");
        gaveUp_ = true;
        steps_.clear();
        modal->close();
    }
}

} // namespace zeltra::test
