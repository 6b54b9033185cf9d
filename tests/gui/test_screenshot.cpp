// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the window on the offscreen platform into PNG files beside the
// test, so that a person can look at the layout and the colours, and checks
// a few places of the picture: the red client area, the yellow title, the
// grey frame, the white text boxes.

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

#include "no_window_left.h"
#include "stand_ins.h"
#include "zeltra.h"

using namespace zeltra;
using namespace zeltra::test;

namespace {

const QColor RED(64, 0, 0);
const QColor YELLOW(255, 255, 0);

bool Contains(const QImage& image, const QRect& area, const QColor& colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

class TestScreenshot : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { VerifyNoWindowLeft(); }
    void window_data();
    void window();
};

void TestScreenshot::window_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("masked");
    QTest::newRow("as started") << "zeltra-window.png" << false;
    QTest::newRow("masked") << "zeltra-window-masked.png" << true;
}

void TestScreenshot::window()
{
    QFETCH(QString, file);
    QFETCH(bool, masked);
    StandIns standIns;
    Zeltra window(standIns.platform(), QStringList());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (masked) {
        window.findChild<QCheckBox*>("Anzeigen")->click();
    }

    const QString path = QDir(QStringLiteral(ZELTRA_SCREENSHOT_DIR)).filePath(file);
    QVERIFY2(window.grab().save(path), qPrintable(path));
    qInfo("Bild des Fensters: %s", qPrintable(path));

    const QImage client = window.centralWidget()->grab().toImage();
    QCOMPARE(client.size(), QSize(469, 328));
    // Left of every control, and right of the rotor boxes.
    QCOMPARE(client.pixelColor(3, 150), RED);
    QCOMPARE(client.pixelColor(320, 140), RED);
    QVERIFY(Contains(client, window.findChild<QLabel*>("Label4")->geometry(), YELLOW));
    QVERIFY(Contains(client, window.findChild<QLabel*>("Label5")->geometry(), YELLOW));
    const QRect frame = window.findChild<QWidget*>("Schluesseltiefe")->geometry();
    QCOMPARE(client.pixelColor(frame.right() - 2, frame.top() + 2),
             QApplication::palette().color(QPalette::Active, QPalette::Window));
    const QLineEdit* key = window.findChild<QLineEdit*>("Kennwort");
    QCOMPARE(client.pixelColor(key->geometry().right() - 4, key->geometry().center().y()),
             key->palette().color(QPalette::Base));
}

QTEST_MAIN(TestScreenshot)
#include "test_screenshot.moc"
