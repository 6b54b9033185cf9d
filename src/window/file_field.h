// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>
#include <QStringList>

class QDragMoveEvent;
class QDropEvent;
class QMimeData;

namespace zeltra {

// A text box for a file path. A double-click is reported to a handler, and
// when the box takes dropped files, a drop is handed to a handler as it came:
// the box itself never inserts dropped text, and anything but a list of local
// files is refused while it is dragged over the box.
class FileField : public QLineEdit {
    Q_OBJECT

public:
    explicit FileField(QWidget* parent = nullptr);

    void setTakesDroppedFiles(bool takes);
    bool takesDroppedFiles() const { return takesDroppedFiles_; }

    // The local files of dropped data, in their order; empty when it holds
    // no list of files.
    static QStringList DroppedFiles(const QMimeData& data);

signals:
    void DblClick();
    void OLEDragDrop(const QMimeData& Data);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool AcceptFiles(QDropEvent& event) const;

    bool takesDroppedFiles_ = false;
};

} // namespace zeltra
