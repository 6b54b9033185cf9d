// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own captions in German: the program loads the catalogue only at the
// first turn of the event loop, after its window shows; from then on Qt's
// buttons and dialogs speak German.

#include <QCoreApplication>
#include <QLocale>
#include <QTest>

#include "german_translation.h"
#include "no_window_left.h"

class TestGermanTranslation : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { zeltra::test::VerifyNoWindowLeft(); }
    void qtCaptionsAreGermanOnceTheEventLoopTurned();
};

void TestGermanTranslation::qtCaptionsAreGermanOnceTheEventLoopTurned()
{
    const QString cancel = QStringLiteral("Cancel");
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    zeltra::InstallGermanTranslationSoon(*QCoreApplication::instance());
    QCOMPARE(QLocale().language(), QLocale::German);
    QCOMPARE(QLocale().territory(), QLocale::Germany);
    // Deferred: still Qt's own English until the event loop has turned.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    QCoreApplication::processEvents();
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
}

QTEST_MAIN(TestGermanTranslation)
#include "test_german_translation.moc"
