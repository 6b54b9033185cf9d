// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_drop_refusal.h"

#include <QDropEvent>
#include <QMimeData>

namespace zeltra {

FileDropRefusal::FileDropRefusal(QObject* parent) : QObject(parent) {}

// Refused while it is dragged over the box, so the pointer shows that it
// cannot be dropped, and refused again should it be dropped all the same.
bool FileDropRefusal::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData() != nullptr && drop->mimeData()->hasUrls()) {
            drop->ignore();
            return true;
        }
        break;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zeltra
