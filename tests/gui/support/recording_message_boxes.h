#pragma once

#include <QList>
#include <QString>

#include "message_boxes.h"

namespace zeltra::test {

// Records every message box instead of showing it.
class RecordingMessageBoxes final : public MessageBoxes {
public:
    struct Shown {
        QString text;
        MessageStyle style;
        QString title;
    };

    void Show(const QString& text, MessageStyle style, const QString& title) override;

    QList<Shown> shown;
};

} // namespace zeltra::test
