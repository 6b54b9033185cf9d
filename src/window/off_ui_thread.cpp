// SPDX-License-Identifier: GPL-3.0-or-later
#include "off_ui_thread.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <thread>

#include "thread_helpers.h"

namespace zeltra {

void OffUiThread::Run(const std::function<void()>& work)
{
    QEventLoop loop;
    bool returned = false;
    // Heard behind everything the work posted before it returned, so that
    // its last progress is shown before Run returns. Termination signals
    // stay with the user-interface thread, which hears them.
    std::thread worker = StartWithSignalsBlocked([&] {
        work();
        QMetaObject::invokeMethod(
            &loop, [&] { returned = true; }, Qt::QueuedConnection);
    });
    // Turns by hand rather than exec(): the application's end
    // (QCoreApplication::exit, as after a termination signal) ends every
    // loop that exec() runs and keeps them from starting again, while the
    // work must still be heard to its end, after which the end follows.
    while (!returned) {
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    worker.join();
}

void OffUiThread::OnUiThread(QObject& context, const std::function<void()>& step)
{
    if (QThread::currentThread() == context.thread()) {
        step();
        return;
    }
    QMetaObject::invokeMethod(&context, step, Qt::BlockingQueuedConnection);
}

} // namespace zeltra
