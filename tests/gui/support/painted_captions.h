// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QEvent>
#include <QObject>
#include <QStringList>

namespace zeltra::test {

// The captions a button showed each time it was painted.
class PaintedCaptions final : public QObject {
public:
    explicit PaintedCaptions(QAbstractButton* button) : button_(button) { button->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == button_ && event->type() == QEvent::Paint) {
            captions << button_->text();
        }
        return false;
    }

    QStringList captions;

private:
    QAbstractButton* button_;
};

} // namespace zeltra::test
