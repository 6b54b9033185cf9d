// SPDX-License-Identifier: GPL-3.0-or-later
// The window's own questions and notices: each in the message form of both
// programs, each name quoted „…“, the zlt file named where one is meant.
// Their wording in context is checked by the suites of the actions. The
// window's fixed texts are spelt out here once; the suites of the actions
// take them from the catalogue.

#include <QtTest>

#include <string>
#include <vector>

#include "message_form.h"
#include "window_texts.h"

using namespace zeltra;

namespace {

const std::string PLAIN = "/home/anna/brief.txt";
const std::string ZLT = "/home/anna/brief.zlt";
const std::string NEXT = "/home/anna/brief (2).zlt";
const std::string REASON = "Die Zieldatei „/home/anna/brief.zlt“ kann nicht angelegt werden, weil der Zugriff "
                           "verweigert wurde.";

} // namespace

class TestWindowTexts : public QObject {
    Q_OBJECT

private slots:
    void form_data();
    void form();
    void fixedWording_data();
    void fixedWording();
};

void TestWindowTexts::form_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names"); // each must appear quoted

    const QStringList paths{QString::fromStdString(PLAIN), QString::fromStdString(ZLT)};
    const QStringList names{QStringLiteral("brief.txt"), QStringLiteral("brief.zlt")};
    const QStringList withNext = names + QStringList{QStringLiteral("brief (2).zlt")};
    QTest::newRow("replace, decrypting") << texts::ReplaceQuestion(PLAIN, ZLT, true) << paths;
    QTest::newRow("replace, encrypting") << texts::ReplaceQuestion(ZLT, PLAIN, false) << paths;
    QTest::newRow("delete") << texts::DeleteQuestion(PLAIN) << QStringList{paths.front()};
    QTest::newRow("opening failed") << texts::OpenFailedNotice(PLAIN) << QStringList{paths.front()};
    QTest::newRow("cancelled after the naming")
        << texts::CancelledAfterNamingNotice(PLAIN) << QStringList{paths.front()};
    QTest::newRow("changed, zlt as decrypted")
        << texts::ReencryptQuestion(PLAIN, ZLT, texts::ZltFileNow::AsDecrypted, ZLT) << names;
    QTest::newRow("changed, zlt changed since")
        << texts::ReencryptQuestion(PLAIN, ZLT, texts::ZltFileNow::Changed, NEXT) << withNext;
    QTest::newRow("changed, zlt gone") << texts::ReencryptQuestion(PLAIN, ZLT, texts::ZltFileNow::Gone, NEXT)
                                       << withNext;
    QTest::newRow("changed, zlt taken by another one")
        << texts::ReencryptQuestion(PLAIN, ZLT, texts::ZltFileNow::TakenByAnotherOne, NEXT) << withNext;
    QTest::newRow("stays unencrypted") << texts::StaysUnencrypted(PLAIN) << QStringList{paths.front()};
    QTest::newRow("the only copy stays") << texts::OnlyCopiesStay({PLAIN}) << QStringList{paths.front()};
    QTest::newRow("the only copies stay") << texts::OnlyCopiesStay({PLAIN, "/home/anna/bild.png"})
                                          << QStringList{paths.front(), QStringLiteral("/home/anna/bild.png")};
    QTest::newRow("encrypted elsewhere") << texts::ReencryptedElsewhere(PLAIN, ZLT, NEXT) << withNext;
    QTest::newRow("encrypting again failed") << texts::ReencryptFailed(PLAIN, REASON) << QStringList{paths.front()};
    QTest::newRow("plain file not deleted") << texts::ReencryptedNotDeleted(PLAIN, ZLT, REASON) << paths;
}

void TestWindowTexts::form()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QCOMPARE(QString::fromStdString(test::MessageFormProblem(text.toStdString())), QString());
    for (const QString& name : names) {
        QVERIFY2(text.contains(QStringLiteral("„%1“").arg(name)), qPrintable(name + " in: " + text));
    }
}

void TestWindowTexts::fixedWording_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("title") << texts::Title() << "Zeltra";
    QTest::newRow("start, encrypting") << texts::StartCaption(false) << "Verschlüsselung Starten";
    QTest::newRow("start, decrypting") << texts::StartCaption(true) << "Entschlüsselung Starten";
    QTest::newRow("running") << texts::RunningCaption(42) << "Schlüsselung läuft 42 %";
    QTest::newRow("cancel tip") << texts::CancelTip() << "Esc oder Klick bricht ab";
    QTest::newRow("cancelling") << texts::CancellingCaption() << "Schlüsselung wird abgebrochen";
    QTest::newRow("ending") << texts::EndingCaption() << "Zeltra wird beendet";
    QTest::newRow("source undefined") << texts::FieldUndefined(texts::Caption::SourceFile)
                                      << "Die Eingabedatei ist nicht definiert";
    QTest::newRow("target undefined") << texts::FieldUndefined(texts::Caption::TargetFile)
                                      << "Die Ausgabedatei ist nicht definiert";
    QTest::newRow("rotor box") << texts::RotorBoxName(3) << "Walze 3";
    QTest::newRow("rotor digit box") << texts::RotorDigitBoxName(6) << "Walzennummer 6";
    QTest::newRow("all files") << texts::FilterName(texts::FileKind::All) << "Alle Dateien";
}

// The captions of the form and the file dialogs' titles and filters are
// spelt out by the suites of the form and the dialogs.
void TestWindowTexts::fixedWording()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

QTEST_MAIN(TestWindowTexts)
#include "test_window_texts.moc"
