// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QQueue>
#include <QString>

#include <functional>

#include "message_boxes.h"

namespace zeltra::test {

// Records every message box and question instead of showing it. Questions
// are answered from answers, in order; when none is left, as Return would
// answer (the default button), or as Escape would with escapeUnanswered.
// What the world does while a question is open comes from whileAsking, at
// every question, then from whileAsked, one step per question, in order:
// both run before the answer is given.
class RecordingMessageBoxes final : public MessageBoxes {
public:
    struct Shown {
        QString text;
        MessageStyle style;
        QString title;
    };
    struct Asked {
        QString text;
        QuestionButtons buttons;
        Answer defaultAnswer;
        Answer escapeAnswer;
        QString title;
    };

    void Show(const QString& text, MessageStyle style, const QString& title) override;
    Answer Ask(const QString& text, QuestionButtons buttons, Answer defaultAnswer, Answer escapeAnswer,
               const QString& title) override;

    QList<Shown> shown;
    QList<Asked> asked;
    QQueue<Answer> answers;
    QQueue<std::function<void()>> whileAsked;
    bool escapeUnanswered = false;
    // A question this holds for is answered Ja at once and recorded in
    // passed instead of asked, taking no answer and no step (the window
    // fixture passes the question before an encryption with the well-known
    // key setting, which a new window's Start asks, for the tests of other
    // things).
    std::function<bool(const QString&)> passes;
    QList<Asked> passed;
    // Runs while a question is open, as events do during a real one.
    std::function<void()> whileAsking;
};

} // namespace zeltra::test
