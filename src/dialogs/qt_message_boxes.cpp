// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_message_boxes.h"

#include <QApplication>
#include <QMessageBox>

namespace zeltra {
namespace {

QMessageBox::StandardButton ButtonOf(Answer answer)
{
    switch (answer) {
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Cancel: return QMessageBox::Cancel;
    }
    return QMessageBox::No;
}

} // namespace

void QtMessageBoxes::Show(const QString& text, MessageStyle style, const QString& title)
{
    const QMessageBox::Icon icon = style == MessageStyle::OkCritical ? QMessageBox::Critical : QMessageBox::NoIcon;
    QMessageBox box(icon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    // Messages name files; a name that looks like markup is shown as it is.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

Answer QtMessageBoxes::Ask(const QString& text, QuestionButtons buttons, Answer defaultAnswer, Answer escapeAnswer,
                           const QString& title)
{
    QMessageBox::StandardButtons shown = QMessageBox::Yes | QMessageBox::No;
    if (buttons == QuestionButtons::YesNoCancel) {
        shown |= QMessageBox::Cancel;
    }
    QMessageBox box(QMessageBox::Question, title, text, shown, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(ButtonOf(defaultAnswer));
    box.setEscapeButton(ButtonOf(escapeAnswer));
    box.exec();
    // Closing the box by its title bar counts as Escape.
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return escapeAnswer;
    }
}

} // namespace zeltra
