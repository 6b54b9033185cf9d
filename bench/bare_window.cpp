// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick of the window's start-up: a bare Qt window, one label shown
// in a QApplication, started as zeltra is (bench/startup.sh).

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Zeltra"));
    label.show();
    return QApplication::exec();
}
