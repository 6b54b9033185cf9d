// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

namespace zeltra {

// Work that may wait for a disk, done on a thread of its own while the
// user-interface thread keeps turning its event loop: painting, timers,
// input (which a filter may swallow), the boxes that open meanwhile. Run
// returns once the work has returned, so that a handler reads as if it had
// done the work itself.
//
// The work reaches widgets only through OnUiThread, which hands a step to
// the user-interface thread and waits for it (a question, reading a
// control), or through queued calls that do not wait (progress).
class OffUiThread {
public:
    // Runs work on a new thread; the calling thread's event loop turns
    // until it has returned.
    static void Run(const std::function<void()>& work);

    // Runs step on context's thread and waits until it has run; on that
    // thread itself it runs at once.
    static void OnUiThread(QObject& context, const std::function<void()>& step);
};

} // namespace zeltra
