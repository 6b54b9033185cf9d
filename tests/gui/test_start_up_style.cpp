// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up style: a menu bar made under it loads no image format plugin,
// its deferred icons are made once, when first drawn, and look as the
// application's style draws them; every other icon comes straight from that
// style.

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QTest>

#include <memory>

#include "deferred_icon_engine.h"
#include "no_window_left.h"
#include "start_up_style.h"

namespace {

// Whether this process has loaded one of Qt's image format plugins.
bool ImagePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return false;
    }
    return maps.readAll().contains("/imageformats/");
}

QImage Drawn(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestStartUpStyle : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { zeltra::test::VerifyNoWindowLeft(); }
    // First: nothing else in this process may have read an image file.
    void menuBarLoadsNoImagePlugin();
    void deferredIconsLookAsTheStylesOwn_data();
    void deferredIconsLookAsTheStylesOwn();
    void deferredIconIsMadeOnceWhenFirstDrawn();
};

void TestStartUpStyle::menuBarLoadsNoImagePlugin()
{
    QVERIFY(!ImagePluginLoaded());
    QApplication::setStyle(new zeltra::StartUpStyle);
    {
        QMenuBar bar;
        bar.addMenu(QStringLiteral("Datei"));
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
    }
    QVERIFY(!ImagePluginLoaded());
}

void TestStartUpStyle::deferredIconsLookAsTheStylesOwn_data()
{
    QTest::addColumn<int>("icon");
    QTest::newRow("horizontal extension") << static_cast<int>(QStyle::SP_ToolBarHorizontalExtensionButton);
    QTest::newRow("vertical extension") << static_cast<int>(QStyle::SP_ToolBarVerticalExtensionButton);
    QTest::newRow("passed through") << static_cast<int>(QStyle::SP_MessageBoxQuestion);
}

void TestStartUpStyle::deferredIconsLookAsTheStylesOwn()
{
    QFETCH(int, icon);
    const auto standard = static_cast<QStyle::StandardPixmap>(icon);
    const zeltra::StartUpStyle style;
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(style.baseStyle()->name()));
    QVERIFY(plain);
    const QImage expected = Drawn(plain->standardIcon(standard));
    QVERIFY(!expected.isNull());
    QCOMPARE(Drawn(style.standardIcon(standard)), expected);
}

void TestStartUpStyle::deferredIconIsMadeOnceWhenFirstDrawn()
{
    int made = 0;
    QPixmap red(8, 8);
    red.fill(Qt::red);
    const QIcon icon(new zeltra::DeferredIconEngine([&made, red] {
        ++made;
        return QIcon(red);
    }));
    const QIcon copy = icon;
    QCOMPARE(made, 0);
    QCOMPARE(icon.pixmap(QSize(8, 8)).toImage().pixel(4, 4), QColor(Qt::red).rgb());
    QCOMPARE(copy.actualSize(QSize(8, 8)), QSize(8, 8));
    QImage canvas(8, 8, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        copy.paint(&painter, canvas.rect());
    }
    QCOMPARE(canvas.pixel(4, 4), QColor(Qt::red).rgb());
    QCOMPARE(made, 1);
}

QTEST_MAIN(TestStartUpStyle)
#include "test_start_up_style.moc"
