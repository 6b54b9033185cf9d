// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording_message_boxes.h"

namespace zeltra::test {

void RecordingMessageBoxes::Show(const QString& text, MessageStyle style, const QString& title)
{
    shown.append({text, style, title});
}

Answer RecordingMessageBoxes::Ask(const QString& text, QuestionButtons buttons, Answer defaultAnswer,
                                  Answer escapeAnswer, const QString& title)
{
    if (passes && passes(text)) {
        passed.append({text, buttons, defaultAnswer, escapeAnswer, title});
        return Answer::Yes;
    }
    asked.append({text, buttons, defaultAnswer, escapeAnswer, title});
    if (whileAsking) {
        whileAsking();
    }
    if (!whileAsked.isEmpty()) {
        const std::function<void()> step = whileAsked.dequeue();
        if (step) {
            step();
        }
    }
    if (!answers.isEmpty()) {
        return answers.dequeue();
    }
    return escapeUnanswered ? escapeAnswer : defaultAnswer;
}

} // namespace zeltra::test
