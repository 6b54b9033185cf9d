// SPDX-License-Identifier: GPL-3.0-or-later
#include "no_window_left.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>
#include <QtTest>

namespace zeltra::test {

void VerifyNoWindowLeft()
{
    QStringList shown;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            shown << QStringLiteral("%1 \"%2\" (%3)")
                         .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                              widget->windowTitle());
        }
    }
    QVERIFY2(shown.isEmpty(), qPrintable(QStringLiteral("still shown: ") + shown.join(QStringLiteral(", "))));
}

} // namespace zeltra::test
