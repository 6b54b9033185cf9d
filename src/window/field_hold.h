// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace zeltra {

// While it lives, the text boxes of a window keep their texts and its check
// boxes and option buttons their states, as they were when it began. A
// change from anywhere (assistive technology, a timer, code) is undone at
// once, inside the call that made it, before anything is painted or any
// later handler runs. During a run the window is held so: the key setting
// and the paths it shows stay those of the file being written.
class FieldHold : public QObject {
public:
    explicit FieldHold(const QWidget& window);
    FieldHold(const FieldHold&) = delete;
    FieldHold& operator=(const FieldHold&) = delete;

private:
    struct HeldText {
        QPointer<QLineEdit> box;
        QString text;
    };
    struct HeldState {
        QPointer<QAbstractButton> button;
        bool checked;
    };

    void Restore();

    std::vector<HeldText> texts_;
    std::vector<HeldState> states_;
    bool restoring_ = false;
};

} // namespace zeltra
