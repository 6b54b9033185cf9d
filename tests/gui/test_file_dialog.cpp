// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialog object against a stand-in that records the request it
// hands to the system dialog.

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <functional>
#include <unistd.h>

#include "file_dialog.h"
#include "no_window_left.h"
#include "recording_file_dialog.h"
#include "recording_message_boxes.h"

using namespace zeltra;
using namespace zeltra::test;

namespace {

// Texts here show NUL as "␀", so that expected values read as they are meant
// and a failure prints legibly.
const QChar NUL_SIGN(0x2400);

QString Shown(QString text)
{
    return text.replace(QChar(0), NUL_SIGN);
}

QString Nuls(qsizetype count)
{
    return QString(count, NUL_SIGN);
}

constexpr WId OWNER = 4711;

// Filter pairs in the five slots; an entry left empty stays unset.
using Slots = std::array<QString, 5>;

void SetSlots(FileDialog& dialog, const Slots& texts, const Slots& suffixes)
{
    using Setter = std::function<void(const QString&)>;
    const Setter textSetters[] = {
        [&](const QString& v) { dialog.setFilter1Text(v); }, [&](const QString& v) { dialog.setFilter2Text(v); },
        [&](const QString& v) { dialog.setFilter3Text(v); }, [&](const QString& v) { dialog.setFilter4Text(v); },
        [&](const QString& v) { dialog.setFilter5Text(v); }};
    const Setter suffixSetters[] = {
        [&](const QString& v) { dialog.setFilter1Suffix(v); }, [&](const QString& v) { dialog.setFilter2Suffix(v); },
        [&](const QString& v) { dialog.setFilter3Suffix(v); }, [&](const QString& v) { dialog.setFilter4Suffix(v); },
        [&](const QString& v) { dialog.setFilter5Suffix(v); }};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!texts[i].isEmpty()) {
            textSetters[i](texts[i]);
        }
        if (!suffixes[i].isEmpty()) {
            suffixSetters[i](suffixes[i]);
        }
    }
}

QString WithNuls(QString shown)
{
    return shown.replace(NUL_SIGN, QChar(0));
}

} // namespace

Q_DECLARE_METATYPE(Slots)

class TestFileDialog : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { VerifyNoWindowLeft(); }
    void init();

    void requestWithNothingSet_data();
    void requestWithNothingSet();
    void filterList_data();
    void filterList();
    void filterListIsRebuiltTheSame();
    void textsEndWithNul_data();
    void textsEndWithNul();
    void flagsSetByCallerAreUsedUnchanged_data();
    void flagsSetByCallerAreUsedUnchanged();
    void defaultsStayForTheNextCall();
    void defaultFileNameFillsTheBuffer_data();
    void defaultFileNameFillsTheBuffer();
    void defaultFileNameTooLong_data();
    void defaultFileNameTooLong();
    void answer_data();
    void answer();
    void bufferWithoutNul();
    void ownerThatDoesNotFit();
    void fileNameBeforeAnyDialog();
    void initialFolderIsReadAtConstruction();
    void currentFolderGone();

private:
    RecordingFileDialog system_;
    RecordingMessageBoxes messages_;
};

void TestFileDialog::init()
{
    system_ = RecordingFileDialog();
    messages_ = RecordingMessageBoxes();
}

void TestFileDialog::requestWithNothingSet_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("title");
    QTest::newRow("open") << false << 6145 << "Datei öffnen␀";
    QTest::newRow("save") << true << 2054 << "Datei speichern unter␀";
}

void TestFileDialog::requestWithNothingSet()
{
    QFETCH(bool, save);
    QFETCH(int, flags);
    QFETCH(QString, title);
    FileDialog dialog(system_, messages_);
    const QString result = save ? dialog.ShowSave(OWNER) : dialog.ShowOpen(OWNER);

    QCOMPARE(result, QString());
    QCOMPARE(system_.calls.size(), 1);
    const RecordingFileDialog::Call& call = system_.calls[0];
    QCOMPARE(call.kind, save ? RecordingFileDialog::Kind::Save : RecordingFileDialog::Kind::Open);
    const FileDialogRequest& r = call.request;
    QCOMPARE(r.lStructSize, 76u);
    QCOMPARE(r.hwndOwner, 4711);
    QCOMPARE(r.hInstance, 0);
    QCOMPARE(Shown(r.lpstrFilter), QStringLiteral("Alle Dateien␀*.*␀␀"));
    QVERIFY(!r.lpstrCustomFilter.has_value());
    QCOMPARE(r.nMaxCustFilter, 0u);
    QCOMPARE(r.nFilterIndex, 1u);
    QCOMPARE(Shown(r.lpstrFile), Nuls(512));
    QCOMPARE(r.nMaxFile, 512u);
    QVERIFY(!r.lpstrFileTitle.has_value());
    QCOMPARE(r.nMaxFileTitle, 0u);
    QCOMPARE(Shown(r.lpstrInitialDir), QDir::toNativeSeparators(QDir::currentPath()) + NUL_SIGN);
    QCOMPARE(Shown(r.lpstrTitle), title);
    QCOMPARE(r.Flags, flags);
    QCOMPARE(r.nFileOffset, 0);
    QCOMPARE(r.nFileExtension, 0);
    QCOMPARE(Shown(r.lpstrDefExt), QString(NUL_SIGN));
    QCOMPARE(r.lCustData, 0);
    QCOMPARE(r.lpfnHook, 0);
    QCOMPARE(r.lpTemplateName, 0);
    QVERIFY(messages_.shown.isEmpty());
}

void TestFileDialog::filterList_data()
{
    QTest::addColumn<Slots>("texts");
    QTest::addColumn<Slots>("suffixes");
    QTest::addColumn<QString>("filter"); // empty: not set
    QTest::addColumn<QString>("expected");

    QTest::newRow("slots 1 and 3") << Slots{"Text", "", "Alle", "", ""} << Slots{"*.txt", "", "*.*", "", ""}
                                   << QString() << "Text␀*.txt␀Alle␀*.*␀␀␀";
    QTest::newRow("all five in slot order")
        << Slots{"A", "B", "C", "D", "E"} << Slots{"*.a", "*.b", "*.c", "*.d", "*.e"} << QString()
        << "A␀*.a␀B␀*.b␀C␀*.c␀D␀*.d␀E␀*.e␀␀␀";
    QTest::newRow("half pairs are skipped, later slots still count")
        << Slots{"Nur Text", "", "", "Vier", ""} << Slots{"", "*.zwei", "", "*.vier", ""} << QString()
        << "Vier␀*.vier␀␀␀";
    QTest::newRow("only half pairs: the fallback")
        << Slots{"Nur Text", "", "", "", ""} << Slots{"", "*.zwei", "", "", ""} << QString() << "Alle Dateien␀*.*␀␀";
    QTest::newRow("Filter comes before the slots")
        << Slots{"Eins", "", "", "", ""} << Slots{"*.1", "", "", "", ""} << "Fertig␀*.f"
        << "Fertig␀*.f␀Eins␀*.1␀␀␀";
    QTest::newRow("Filter alone") << Slots{} << Slots{} << "Fertig␀*.f"
                                  << "Fertig␀*.f␀␀␀";
    QTest::newRow("Filter ending in one NUL") << Slots{} << Slots{} << "Fertig␀*.f␀"
                                              << "Fertig␀*.f␀␀␀";
    QTest::newRow("Filter ending in two NULs") << Slots{} << Slots{} << "Fertig␀*.f␀␀"
                                               << "Fertig␀*.f␀␀␀";
    QTest::newRow("Filter with two pairs") << Slots{} << Slots{} << "A␀*.a␀B␀*.b"
                                           << "A␀*.a␀B␀*.b␀␀␀";
    QTest::newRow("the window's open dialog")
        << Slots{"Text-Dateien", "Zeltra-Dateien", "Word-Dateien", "Excel-Dateien", "Alle Dateien"}
        << Slots{"*.txt", "*.zlt", "*.doc", "*.xls", "*.*"} << QString()
        << "Text-Dateien␀*.txt␀Zeltra-Dateien␀*.zlt␀Word-Dateien␀*.doc␀Excel-Dateien␀*.xls␀"
           "Alle Dateien␀*.*␀␀␀";
    QTest::newRow("the window's save dialog")
        << Slots{"ZLT-Dateien", "Alle Dateien", "", "", ""} << Slots{"*.zlt", "*.*", "", "", ""} << QString()
        << "ZLT-Dateien␀*.zlt␀Alle Dateien␀*.*␀␀␀";
}

void TestFileDialog::filterList()
{
    QFETCH(Slots, texts);
    QFETCH(Slots, suffixes);
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    FileDialog dialog(system_, messages_);
    SetSlots(dialog, texts, suffixes);
    if (!filter.isEmpty()) {
        dialog.setFilter(WithNuls(filter));
    }
    dialog.ShowOpen(OWNER);
    QCOMPARE(system_.calls.size(), 1);
    QCOMPARE(Shown(system_.calls[0].request.lpstrFilter), expected);
}

// The first call strips the trailing NULs from Filter; the next builds the
// same list from what is left.
void TestFileDialog::filterListIsRebuiltTheSame()
{
    FileDialog dialog(system_, messages_);
    dialog.setFilter(WithNuls("Fertig␀*.f"));
    dialog.setFilter2Text("Zwei");
    dialog.setFilter2Suffix("*.2");
    dialog.ShowOpen(OWNER);
    dialog.ShowSave(OWNER);
    QCOMPARE(system_.calls.size(), 2);
    QCOMPARE(Shown(system_.calls[0].request.lpstrFilter), QStringLiteral("Fertig␀*.f␀Zwei␀*.2␀␀␀"));
    QCOMPARE(Shown(system_.calls[1].request.lpstrFilter), QStringLiteral("Fertig␀*.f␀Zwei␀*.2␀␀␀"));
}

void TestFileDialog::textsEndWithNul_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("title") << "DialogTitle"
                           << "Zeltra - Quelldatei öffnen"
                           << "Zeltra - Quelldatei öffnen␀";
    // An empty title is one NUL: not empty, so no default title replaces it.
    QTest::newRow("empty title") << "DialogTitle"
                                 << ""
                                 << "␀";
    QTest::newRow("default extension") << "DefaultExt"
                                       << "TXT"
                                       << "TXT␀";
    QTest::newRow("empty default extension") << "DefaultExt"
                                             << ""
                                             << "␀";
    QTest::newRow("initial folder") << "InitDir"
                                    << "/home/anna/Briefe/"
                                    << "/home/anna/Briefe/␀";
    QTest::newRow("empty initial folder") << "InitDir"
                                          << ""
                                          << "␀";
}

void TestFileDialog::textsEndWithNul()
{
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    FileDialog dialog(system_, messages_);
    if (property == "DialogTitle") {
        dialog.setDialogTitle(value);
    } else if (property == "DefaultExt") {
        dialog.setDefaultExt(value);
    } else {
        dialog.setInitDir(value);
    }
    dialog.ShowOpen(OWNER);
    QCOMPARE(system_.calls.size(), 1);
    const FileDialogRequest& r = system_.calls[0].request;
    const QString actual = property == "DialogTitle"  ? r.lpstrTitle
                           : property == "DefaultExt" ? r.lpstrDefExt
                                                      : r.lpstrInitialDir;
    QCOMPARE(Shown(actual), expected);
}

void TestFileDialog::flagsSetByCallerAreUsedUnchanged_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("save");
    QTest::newRow("6145 to the save dialog") << 6145 << true;
    QTest::newRow("2054 to the open dialog") << 2054 << false;
    QTest::newRow("a single bit") << 0x0004 << false;
    QTest::newRow("negative") << -1 << true;
}

void TestFileDialog::flagsSetByCallerAreUsedUnchanged()
{
    QFETCH(int, flags);
    QFETCH(bool, save);
    FileDialog dialog(system_, messages_);
    dialog.setFlags(flags);
    save ? dialog.ShowSave(OWNER) : dialog.ShowOpen(OWNER);
    QCOMPARE(system_.calls.size(), 1);
    QCOMPARE(system_.calls[0].request.Flags, flags);
}

// A default flag word and a default title, once supplied, serve the next
// call too, also for the other intention.
void TestFileDialog::defaultsStayForTheNextCall()
{
    FileDialog dialog(system_, messages_);
    dialog.ShowOpen(OWNER);
    dialog.ShowSave(OWNER);
    QCOMPARE(system_.calls.size(), 2);
    QCOMPARE(system_.calls[1].kind, RecordingFileDialog::Kind::Save);
    QCOMPARE(system_.calls[1].request.Flags, 6145);
    QCOMPARE(Shown(system_.calls[1].request.lpstrTitle), QStringLiteral("Datei öffnen␀"));
}

void TestFileDialog::defaultFileNameFillsTheBuffer_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("a name") << QStringLiteral("brief.txt");
    QTest::newRow("511 characters") << QString(511, 'a');
    QTest::newRow("512 characters, no room for NUL") << QString(512, 'b');
}

void TestFileDialog::defaultFileNameFillsTheBuffer()
{
    QFETCH(QString, name);
    FileDialog dialog(system_, messages_);
    dialog.setDefaultFileName(name);
    dialog.ShowSave(OWNER);
    QCOMPARE(system_.calls.size(), 1);
    const FileDialogRequest& r = system_.calls[0].request;
    QCOMPARE(r.lpstrFile.size(), 512);
    QCOMPARE(r.nMaxFile, 512u);
    QCOMPARE(Shown(r.lpstrFile), name + Nuls(512 - name.size()));
    QVERIFY(messages_.shown.isEmpty());
}

void TestFileDialog::defaultFileNameTooLong_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("title");
    QTest::newRow("open") << false << "Error_ShowOpennd Sub";
    QTest::newRow("save") << true << "Error_ShowSavend Sub";
}

void TestFileDialog::defaultFileNameTooLong()
{
    QFETCH(bool, save);
    QFETCH(QString, title);
    FileDialog dialog(system_, messages_);
    dialog.setDefaultFileName(QString(513, 'c'));
    system_.ChooseNext("/tmp/nie.txt");
    const QString result = save ? dialog.ShowSave(OWNER) : dialog.ShowOpen(OWNER);

    QCOMPARE(result, QString());
    QVERIFY(system_.calls.isEmpty());
    QCOMPARE(messages_.shown.size(), 1);
    QCOMPARE(messages_.shown[0].title, title);
    QCOMPARE(messages_.shown[0].style, MessageStyle::OkOnly);
    QVERIFY(messages_.shown[0].text.contains("512"));
    // The buffer was never rebuilt.
    QCOMPARE(Shown(dialog.FileName()), Nuls(512));
}

void TestFileDialog::answer_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("buffer"); // as the dialog leaves it
    QTest::addColumn<QString>("expected");
    QTest::newRow("a path") << true << "/home/anna/brief.txt␀"
                            << "/home/anna/brief.txt";
    QTest::newRow("only up to the first NUL") << true << "/a/b.txt␀rest␀"
                                              << "/a/b.txt";
    QTest::newRow("a path with blanks and umlauts") << true << "/home/anna/Meine Briefe/Grüße.txt␀"
                                                    << "/home/anna/Meine Briefe/Grüße.txt";
    QTest::newRow("cancelled") << false << QString() << QString();
}

void TestFileDialog::answer()
{
    QFETCH(bool, chosen);
    QFETCH(QString, buffer);
    QFETCH(QString, expected);
    FileDialog dialog(system_, messages_);
    dialog.setDefaultFileName("vorschlag.txt");
    if (chosen) {
        system_.AnswerNextWithBuffer(WithNuls(buffer) + QString(100, QChar(0)));
    }
    QCOMPARE(dialog.ShowOpen(OWNER), expected);
    QCOMPARE(dialog.FileName(), expected);
    QVERIFY(messages_.shown.isEmpty());
}

void TestFileDialog::bufferWithoutNul()
{
    FileDialog dialog(system_, messages_);
    dialog.setDefaultFileName("vorschlag.txt");
    system_.AnswerNextWithBuffer(QString(512, 'x'));
    QCOMPARE(dialog.ShowSave(OWNER), QString());
    QCOMPARE(messages_.shown.size(), 1);
    QCOMPARE(messages_.shown[0].title, QStringLiteral("Error_ShowSavend Sub"));
    QCOMPARE(messages_.shown[0].style, MessageStyle::OkOnly);
    QVERIFY(!messages_.shown[0].text.isEmpty());
    // What the steps before the failure left behind stays.
    QCOMPARE(Shown(dialog.FileName()), QStringLiteral("vorschlag.txt") + Nuls(499));
}

void TestFileDialog::ownerThatDoesNotFit()
{
    FileDialog dialog(system_, messages_);
    dialog.setDefaultFileName("vorschlag.txt");
    system_.ChooseNext("/tmp/nie.txt");
    QCOMPARE(dialog.ShowOpen(WId(0x80000000u)), QString());
    QVERIFY(system_.calls.isEmpty());
    QCOMPARE(messages_.shown.size(), 1);
    QCOMPARE(messages_.shown[0].title, QStringLiteral("Error_ShowOpennd Sub"));
    QCOMPARE(Shown(dialog.FileName()), QStringLiteral("vorschlag.txt") + Nuls(499));

    // The largest value that fits goes through.
    QCOMPARE(dialog.ShowOpen(WId(0x7fffffff)), QStringLiteral("/tmp/nie.txt"));
    QCOMPARE(system_.calls.size(), 1);
    QCOMPARE(system_.calls[0].request.hwndOwner, 0x7fffffff);
}

void TestFileDialog::fileNameBeforeAnyDialog()
{
    const FileDialog dialog(system_, messages_);
    QCOMPARE(Shown(dialog.FileName()), Nuls(512));
}

void TestFileDialog::initialFolderIsReadAtConstruction()
{
    const QString before = QDir::currentPath();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir::setCurrent(folder.path()));
    FileDialog dialog(system_, messages_);
    QVERIFY(QDir::setCurrent(before));

    dialog.ShowOpen(OWNER);
    QCOMPARE(system_.calls.size(), 1);
    QCOMPARE(Shown(system_.calls[0].request.lpstrInitialDir), QDir::toNativeSeparators(folder.path()) + NUL_SIGN);
}

// A current folder that no longer exists cannot be read: construction
// reports it, and the object still works, with an empty initial folder.
void TestFileDialog::currentFolderGone()
{
    const QString before = QDir::currentPath();
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir::setCurrent(folder.path()));
    }
    FileDialog dialog(system_, messages_);
    QVERIFY(QDir::setCurrent(before));

    QCOMPARE(messages_.shown.size(), 1);
    QCOMPARE(messages_.shown[0].title, QStringLiteral("Error_Class_InitializeSub"));
    QCOMPARE(messages_.shown[0].style, MessageStyle::OkOnly);
    QVERIFY(!messages_.shown[0].text.isEmpty());

    system_.ChooseNext("/tmp/brief.txt");
    QCOMPARE(dialog.ShowOpen(OWNER), QStringLiteral("/tmp/brief.txt"));
    QCOMPARE(system_.calls.size(), 1);
    QCOMPARE(Shown(system_.calls[0].request.lpstrInitialDir), QString());
    QCOMPARE(Shown(system_.calls[0].request.lpstrDefExt), QString(NUL_SIGN));
    QCOMPARE(Shown(system_.calls[0].request.lpstrFile).size(), 512);
}

QTEST_GUILESS_MAIN(TestFileDialog)
#include "test_file_dialog.moc"
