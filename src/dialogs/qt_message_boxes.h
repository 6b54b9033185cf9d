// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message_boxes.h"

namespace zeltra {

// Message boxes as Qt shows them: modal to the active window, or to the
// whole application when no window is active.
class QtMessageBoxes final : public MessageBoxes {
public:
    void Show(const QString& text, MessageStyle style, const QString& title) override;
    Answer Ask(const QString& text, QuestionButtons buttons, Answer defaultAnswer, Answer escapeAnswer,
               const QString& title) override;
};

} // namespace zeltra
