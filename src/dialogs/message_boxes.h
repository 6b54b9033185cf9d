// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace zeltra {

// Button and icon choice of a message box. The values are those of the
// style word of the classic message box call.
enum class MessageStyle : int {
    OkOnly = 0,      // OK button, no icon
    OkCritical = 16, // OK button with the stop icon
};

// The buttons of a question box.
enum class QuestionButtons {
    YesNo,       // "Ja", "Nein"
    YesNoCancel, // "Ja", "Nein", "Abbrechen"
};

// How a question was answered.
enum class Answer { Yes, No, Cancel };

// Every message the program shows and every question it asks goes through
// this interface: a modal box with a text, a style and a title, answered
// with OK, or a question answered with one of its buttons.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void Show(const QString& text, MessageStyle style, const QString& title) = 0;
    // Asks a question; Return answers defaultAnswer, Escape (and closing
    // the box) escapeAnswer.
    virtual Answer Ask(const QString& text, QuestionButtons buttons, Answer defaultAnswer, Answer escapeAnswer,
                       const QString& title) = 0;
};

} // namespace zeltra
