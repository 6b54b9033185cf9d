// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_field.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace zeltra {

FileField::FileField(QWidget* parent) : QLineEdit(parent) {}

void FileField::setTakesDroppedFiles(bool takes)
{
    takesDroppedFiles_ = takes;
}

QStringList FileField::DroppedFiles(const QMimeData& data)
{
    QStringList files;
    if (!data.hasUrls()) {
        return files;
    }
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) {
            files << url.toLocalFile();
        }
    }
    return files;
}

void FileField::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    emit DblClick();
}

// Only the path is taken: the dropped file is neither moved nor copied. A
// source that was told the file moved could delete it, so a drop is accepted
// as a link where the source allows that, else as a copy, never as a move.
bool FileField::AcceptFiles(QDropEvent& event) const
{
    const QMimeData* data = event.mimeData();
    const Qt::DropActions possible = event.possibleActions();
    if (data == nullptr || DroppedFiles(*data).isEmpty() ||
        (possible & (Qt::LinkAction | Qt::CopyAction)) == Qt::IgnoreAction) {
        event.ignore();
        return false;
    }
    event.setDropAction((possible & Qt::LinkAction) != 0 ? Qt::LinkAction : Qt::CopyAction);
    event.accept();
    return true;
}

void FileField::dragEnterEvent(QDragEnterEvent* event)
{
    if (!takesDroppedFiles_) {
        QLineEdit::dragEnterEvent(event);
        return;
    }
    AcceptFiles(*event);
}

void FileField::dragMoveEvent(QDragMoveEvent* event)
{
    if (!takesDroppedFiles_) {
        QLineEdit::dragMoveEvent(event);
        return;
    }
    AcceptFiles(*event);
}

// The handler decides what the drop means; the box inserts nothing.
void FileField::dropEvent(QDropEvent* event)
{
    if (!takesDroppedFiles_) {
        QLineEdit::dropEvent(event);
        return;
    }
    const QMimeData* data = event->mimeData();
    if (!AcceptFiles(*event) || data == nullptr) {
        return;
    }
    emit OLEDragDrop(*data);
}

} // namespace zeltra
