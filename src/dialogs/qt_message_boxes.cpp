#include "qt_message_boxes.h"

#include <QApplication>
#include <QMessageBox>

namespace zeltra {

void QtMessageBoxes::Show(const QString& text, MessageStyle style, const QString& title)
{
    const QMessageBox::Icon icon = style == MessageStyle::OkCritical ? QMessageBox::Critical : QMessageBox::NoIcon;
    QMessageBox box(icon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace zeltra
