// SPDX-License-Identifier: GPL-3.0-or-later
// The edit cycle: a file decrypted in this run, changed by the person and
// found changed at the end. Whatever "Zieldatei auto löschen" says, the end
// asks for each changed file whether to encrypt the changes again, into the
// zlt file it came from and with the key setting that decrypted it;
// unchanged files are removed with the box ticked, unless their zlt file is
// gone or another one (the only copies stay); with nobody to ask, changed
// files stay as they are. What the re-encrypted file holds is read back by
// the real zeltra-cli.

#include <QCoreApplication>
#include <QLineEdit>
#include <QProcess>
#include <QWindow>
#include <QtTest>

#include <cerrno>
#include <filesystem>

#include "failing_file_system.h"
#include "key/generators.h"
#include "key/key_entry.h"
#include "message_form.h"
#include "no_window_left.h"
#include "window_fixture.h"

using namespace zeltra;
using namespace zeltra::test;

using Road = WindowFixture::Road;
using Step = FailingFileSystem::Step;
Q_DECLARE_METATYPE(Step)

namespace {

const std::string SECRET = "Ein geheimer Brief.\n";
const std::string CHANGED = "Ein geänderter geheimer Brief, etwas länger.\n";
const QString LETTERS = QStringLiteral("QWERTZ");
const QString DIGITS = QStringLiteral("314159");

using Exit = WindowFixture::Exit;

KeySetting Key()
{
    KeySetting key = KeySettingFromRotorTexts(LETTERS.toStdString(), DIGITS.toStdString(), {});
    key.kennwort = *RotorKeyText(key, 64);
    return key;
}

// The question about a changed file whose zlt file is still the one it
// came from.
QString Question(const QString& name, const QString& zlt = QStringLiteral("brief.zlt"))
{
    return QStringLiteral("Die Datei „%1“ wurde nach dem Entschlüsseln geändert. Sollen die Änderungen wieder in "
                          "„%2“ verschlüsselt werden?")
        .arg(name, zlt);
}

// The question when the changes go to a new file, and why.
QString QuestionIntoNewFile(const QString& name, const QString& why, const QString& newFile)
{
    return QStringLiteral("Die Datei „%1“ wurde nach dem Entschlüsseln geändert. %2 Sollen die Änderungen in die "
                          "neue Datei „%3“ verschlüsselt werden?")
        .arg(name, why, newFile);
}

} // namespace

Q_DECLARE_METATYPE(Exit)
Q_DECLARE_METATYPE(Answer)

class TestEditCycle : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { VerifyNoWindowLeft(); }
    void initTestCase();
    void unchangedFilesAreRemoved_data();
    void unchangedFilesAreRemoved();
    void yesEncryptsTheChangesAgain_data();
    void yesEncryptsTheChangesAgain();
    void noKeepsThePlainFile();
    void cancelKeepsTheProgramRunning_data();
    void cancelKeepsTheProgramRunning();
    void nobodyToAskKeepsChangedFiles();
    void aChangedSourceIsNotOverwritten_data();
    void aChangedSourceIsNotOverwritten();
    void twoFilesFromOneSource();
    void failuresKeepThePlainFile_data();
    void failuresKeepThePlainFile();
    void untickedChangedFileIsAsked_data();
    void untickedChangedFileIsAsked();
    void untickedKeepsUnchangedFiles_data();
    void untickedKeepsUnchangedFiles();
    void onlyCopiesStay_data();
    void onlyCopiesStay();
    void namesAreEscaped();
    void handlersWaitWhileTheEndAsks();

private:
    // Writes brief.zlt with SECRET under the key setting, takes it as the
    // source by road (the dialog ticks "Zieldatei auto löschen", the
    // command line does not), decrypts it to brief.txt with the setting
    // and changes that to CHANGED.
    static void DecryptAndChange(WindowFixture& f, Road road = Road::Dialog);
    static void Decrypt(WindowFixture& f, const QString& name);
    // The plain bytes zeltra-cli decrypts name to with the key setting.
    static std::string DecryptedByCli(const WindowFixture& f, const QString& name);
};

void TestEditCycle::initTestCase()
{
    QVERIFY2(QFileInfo(QStringLiteral(ZELTRA_CLI)).isExecutable(), ZELTRA_CLI);
}

void TestEditCycle::Decrypt(WindowFixture& f, const QString& name)
{
    f.Choose(Road::Dialog, f.Path(name));
    f.Click("Start");
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QVERIFY(f.AutoDelete());
}

void TestEditCycle::DecryptAndChange(WindowFixture& f, Road road)
{
    f.WriteEncrypted("brief.zlt", SECRET, "brief.txt", Key());
    f.Choose(road, f.Path("brief.zlt"));
    f.Field("Walze")->setText(LETTERS);
    f.Field("Nummer")->setText(DIGITS);
    f.Click("Start");
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.AutoDelete(), road != Road::CommandLine);
    QCOMPARE(f.Read("brief.txt"), SECRET);
    f.Write("brief.txt", CHANGED);
    // The fields no longer hold the setting that decrypted the file.
    f.Field("Walze")->setText(QStringLiteral("AAAAAA"));
}

std::string TestEditCycle::DecryptedByCli(const WindowFixture& f, const QString& name)
{
    const QString out = f.Path(QStringLiteral("cli.out"));
    QProcess cli;
    cli.start(QStringLiteral(ZELTRA_CLI), {"--walze", LETTERS, "--nummer", DIGITS, f.Path(name), out});
    if (!cli.waitForFinished(20000) || cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0) {
        qWarning("zeltra-cli: %s", cli.readAllStandardError().constData());
        return "(zeltra-cli failed)";
    }
    std::string bytes = f.Read(QStringLiteral("cli.out"));
    std::filesystem::remove(out.toStdString());
    return bytes;
}

// Unchanged means the same bytes: a new time or a new file holding them, as
// an editor writes when saving without a change, counts as unchanged.
void TestEditCycle::unchangedFilesAreRemoved_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("as written") << "";
    QTest::newRow("time changed") << "time";
    QTest::newRow("saved as a new file") << "copy";
}

void TestEditCycle::unchangedFilesAreRemoved()
{
    QFETCH(QString, change);
    WindowFixture f;
    f.WriteEncrypted("brief.zlt", SECRET);
    const std::string encrypted = f.Read("brief.zlt");
    Decrypt(f, "brief.zlt");
    const std::string path = f.Native("brief.txt");
    if (change == QLatin1String("time")) {
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
    } else if (change == QLatin1String("copy")) {
        f.Write("brief.txt~", SECRET);
        std::filesystem::rename(f.Native("brief.txt~"), path);
    }

    f.End(Exit::Ausschalten);

    QVERIFY(f.standIns.messages.asked.isEmpty());
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.Listing(), std::string("brief.zlt"));
    QCOMPARE(f.Read("brief.zlt"), encrypted);
    QVERIFY(!f.window().isVisible());
}

void TestEditCycle::yesEncryptsTheChangesAgain_data()
{
    QTest::addColumn<Exit>("road");
    QTest::newRow("Beenden") << Exit::Beenden;
    QTest::newRow("Ausschalten") << Exit::Ausschalten;
    QTest::newRow("title bar") << Exit::TitleBar;
}

void TestEditCycle::yesEncryptsTheChangesAgain()
{
    QFETCH(Exit, road);
    WindowFixture f;
    DecryptAndChange(f);
    const std::string header = f.Read("brief.zlt").substr(0, 13);
    f.standIns.messages.answers.enqueue(Answer::Yes);

    f.End(road);

    QCOMPARE(f.standIns.messages.asked.size(), 1);
    const RecordingMessageBoxes::Asked& asked = f.standIns.messages.asked.front();
    QCOMPARE(asked.text, Question("brief.txt"));
    QCOMPARE(asked.buttons, QuestionButtons::YesNoCancel);
    QCOMPARE(asked.defaultAnswer, Answer::Yes);
    QCOMPARE(asked.escapeAnswer, Answer::Cancel);
    QCOMPARE(asked.title, QStringLiteral("Zeltra"));
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.Listing(), std::string("brief.zlt"));
    // Same extension field, same check value: the setting that decrypted it.
    QCOMPARE(f.Read("brief.zlt").substr(0, 13), header);
    QCOMPARE(DecryptedByCli(f, "brief.zlt"), CHANGED);
    QVERIFY(!f.window().isVisible());
}

void TestEditCycle::noKeepsThePlainFile()
{
    WindowFixture f;
    DecryptAndChange(f);
    const std::string encrypted = f.Read("brief.zlt");
    f.standIns.messages.answers.enqueue(Answer::No);

    f.End(Exit::Ausschalten);

    QCOMPARE(f.standIns.messages.asked.size(), 1);
    QCOMPARE(f.Read("brief.txt"), CHANGED);
    QCOMPARE(f.Read("brief.zlt"), encrypted);
    QCOMPARE(f.standIns.messages.shown.size(), 1);
    const RecordingMessageBoxes::Shown& shown = f.standIns.messages.shown.front();
    QCOMPARE(shown.text, QStringLiteral("Die Datei „%1“ bleibt unverschlüsselt.").arg(f.Path("brief.txt")));
    QCOMPARE(shown.title, QStringLiteral("Zeltra"));
    QVERIFY(!f.window().isVisible());
}

// Abbrechen touches no file, the window stays, and the next end asks again.
void TestEditCycle::cancelKeepsTheProgramRunning_data()
{
    QTest::addColumn<Exit>("road");
    QTest::newRow("Beenden") << Exit::Beenden;
    QTest::newRow("Ausschalten") << Exit::Ausschalten;
    QTest::newRow("title bar") << Exit::TitleBar;
}

void TestEditCycle::cancelKeepsTheProgramRunning()
{
    QFETCH(Exit, road);
    WindowFixture f;
    f.WriteEncrypted("bild.zlt", "PNG", "bild.png", Key());
    DecryptAndChange(f);
    f.Field("Walze")->setText(LETTERS);
    Decrypt(f, "bild.zlt");
    const std::string encrypted = f.Read("brief.zlt");
    f.standIns.messages.answers.enqueue(Answer::Cancel);

    f.End(road);

    QCOMPARE(f.standIns.messages.asked.size(), 1);
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QVERIFY(f.window().isVisible());
    // Not even the unchanged file is gone.
    QCOMPARE(f.Listing(), std::string("bild.png bild.zlt brief.txt brief.zlt"));
    QCOMPARE(f.Read("brief.txt"), CHANGED);
    QCOMPARE(f.Read("brief.zlt"), encrypted);

    f.standIns.messages.answers.enqueue(Answer::Yes);
    f.End(road);

    QCOMPARE(f.standIns.messages.asked.size(), 2);
    QCOMPARE(f.Listing(), std::string("bild.zlt brief.zlt"));
    QCOMPARE(DecryptedByCli(f, "brief.zlt"), CHANGED);
    QVERIFY(!f.window().isVisible());
}

// The end of the session, a termination signal: nothing is asked, changed
// files stay as they are, unchanged ones go. So also after an Abbrechen.
void TestEditCycle::nobodyToAskKeepsChangedFiles()
{
    for (const bool cancelledBefore : {false, true}) {
        WindowFixture f;
        f.WriteEncrypted("bild.zlt", "PNG", "bild.png", Key());
        DecryptAndChange(f);
        f.Field("Walze")->setText(LETTERS);
        Decrypt(f, "bild.zlt");
        const std::string encrypted = f.Read("brief.zlt");
        if (cancelledBefore) {
            f.standIns.messages.answers.enqueue(Answer::Cancel);
            f.End(Exit::Ausschalten);
            QCOMPARE(f.standIns.messages.asked.size(), 1);
        }

        f.End(Exit::SessionEnd);

        QCOMPARE(f.standIns.messages.asked.size(), cancelledBefore ? 1 : 0);
        QVERIFY(f.standIns.messages.shown.isEmpty());
        QCOMPARE(f.Listing(), std::string("bild.zlt brief.txt brief.zlt"));
        QCOMPARE(f.Read("brief.txt"), CHANGED);
        QCOMPARE(f.Read("brief.zlt"), encrypted);
    }
}

// A zlt file that is no longer the one decrypted is never overwritten: the
// question says so, and the changes go to a free name beside it.
void TestEditCycle::aChangedSourceIsNotOverwritten_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("written");
    QTest::addColumn<std::string>("listing");
    const QString changed = QStringLiteral("„brief.zlt“ wurde inzwischen selbst verändert und bleibt, wie es ist.");
    QTest::newRow("changed") << "changed" << changed << "brief (2).zlt" << std::string("brief (2).zlt brief.zlt");
    QTest::newRow("gone") << "gone"
                          << "„brief.zlt“ gibt es nicht mehr."
                          << "brief (2).zlt" << std::string("brief (2).zlt");
    QTest::newRow("changed, (2) taken") << "taken" << changed << "brief (3).zlt"
                                        << std::string("brief (2).zlt brief (3).zlt brief.zlt");
}

void TestEditCycle::aChangedSourceIsNotOverwritten()
{
    QFETCH(QString, change);
    QFETCH(QString, why);
    QFETCH(QString, written);
    QFETCH(std::string, listing);
    WindowFixture f;
    DecryptAndChange(f);
    if (change == QLatin1String("gone")) {
        std::filesystem::remove(f.Native("brief.zlt"));
    } else {
        // Another copy of the same file was encrypted again meanwhile.
        f.WriteEncrypted("brief.zlt", "Eine andere Fassung.\n", "brief.txt", Key());
    }
    if (change == QLatin1String("taken")) {
        f.Write("brief (2).zlt", "schon da");
    }
    const std::string other = f.Exists("brief.zlt") ? f.Read("brief.zlt") : std::string();
    f.standIns.messages.answers.enqueue(Answer::Yes);

    f.End(Exit::Ausschalten);

    QCOMPARE(f.standIns.messages.asked.size(), 1);
    QCOMPARE(f.standIns.messages.asked.front().text, QuestionIntoNewFile("brief.txt", why, written));
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.Listing(), listing);
    QCOMPARE(DecryptedByCli(f, written), CHANGED);
    if (!other.empty()) {
        QCOMPARE(f.Read("brief.zlt"), other);
    }
    if (change == QLatin1String("taken")) {
        QCOMPARE(f.Read("brief (2).zlt"), std::string("schon da"));
    }
}

// Decrypted twice from one zlt file into two names, both changed: the first
// goes back into the zlt file, the second beside it, and neither is lost.
// Both keep the extension field of the zlt file, whatever the name of the
// decrypted file.
void TestEditCycle::twoFilesFromOneSource()
{
    WindowFixture f;
    DecryptAndChange(f);
    f.Field("Walze")->setText(LETTERS);
    f.Choose(Road::Dialog, f.Path("brief.zlt"));
    f.Field("ZielDatei")->setText(f.Path("kopie.dat"));
    f.Click("Start");
    f.Write("kopie.dat", "Die Kopie, geändert.\n");

    f.End(Exit::Beenden);

    QCOMPARE(f.standIns.messages.asked.size(), 2);
    QCOMPARE(f.standIns.messages.asked[0].text, Question("brief.txt"));
    QCOMPARE(f.standIns.messages.asked[1].text,
             QuestionIntoNewFile("kopie.dat", "In „brief.zlt“ kommen schon die Änderungen einer anderen Datei.",
                                 "brief (2).zlt"));
    QCOMPARE(f.Listing(), std::string("brief (2).zlt brief.zlt"));
    QCOMPARE(DecryptedByCli(f, "brief.zlt"), CHANGED);
    QCOMPARE(DecryptedByCli(f, "brief (2).zlt"), std::string("Die Kopie, geändert.\n"));
    QCOMPARE(f.Read("brief (2).zlt").substr(0, 3), std::string("txt"));
}

// Encrypting fails, or the plain file cannot be removed afterwards: a
// message says so, and the plain file stays.
void TestEditCycle::failuresKeepThePlainFile_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("nth");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("reencrypted");
    // The decryption made and renamed the first temporary file.
    const QString failed = QStringLiteral("Die Datei „%1“ konnte nicht wieder verschlüsselt");
    QTest::newRow("no temporary file") << Step::CreateTemporary << 2 << failed << false;
    QTest::newRow("disk full") << Step::Write << 3 << failed << false;
    QTest::newRow("not moved into place") << Step::Rename << 2 << failed << false;
    QTest::newRow("plain file not removed")
        << Step::Remove << 1 << "Die Datei „%1“ ist wieder verschlüsselt in „" << true;
}

void TestEditCycle::failuresKeepThePlainFile()
{
    QFETCH(Step, step);
    QFETCH(int, nth);
    QFETCH(QString, start);
    QFETCH(bool, reencrypted);
    FailingFileSystem files(step, nth, EACCES);
    WindowFixture f(files);
    DecryptAndChange(f);
    const std::string encrypted = f.Read("brief.zlt");

    f.End(Exit::Ausschalten);

    QVERIFY(files.fired());
    QCOMPARE(f.standIns.messages.asked.size(), 1);
    QCOMPARE(f.standIns.messages.shown.size(), 1);
    const RecordingMessageBoxes::Shown& shown = f.standIns.messages.shown.front();
    QVERIFY2(shown.text.startsWith(start.arg(f.Path("brief.txt"))), qPrintable(shown.text));
    QVERIFY2(shown.text.contains(QStringLiteral("Zugriff verweigert")), qPrintable(shown.text));
    QCOMPARE(shown.style, MessageStyle::OkCritical);
    QCOMPARE(f.Listing(), std::string("brief.txt brief.zlt"));
    QCOMPARE(f.Read("brief.txt"), CHANGED);
    if (reencrypted) {
        QCOMPARE(DecryptedByCli(f, "brief.zlt"), CHANGED);
    } else {
        QCOMPARE(f.Read("brief.zlt"), encrypted);
    }
    QVERIFY(!f.window().isVisible());
}

// Opened from the command line (a double-click, xdg-open), the box stays
// unticked: the end deletes nothing of its own, but a changed file is asked
// about all the same. Ja encrypts it again and deletes it, Nein keeps it.
void TestEditCycle::untickedChangedFileIsAsked_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Ja") << Answer::Yes;
    QTest::newRow("Nein") << Answer::No;
}

void TestEditCycle::untickedChangedFileIsAsked()
{
    QFETCH(Answer, answer);
    WindowFixture f;
    DecryptAndChange(f, Road::CommandLine);
    const std::string encrypted = f.Read("brief.zlt");
    f.standIns.messages.answers.enqueue(answer);

    f.End(Exit::Ausschalten);

    QCOMPARE(f.standIns.messages.asked.size(), 1);
    QCOMPARE(f.standIns.messages.asked.front().text, Question("brief.txt"));
    if (answer == Answer::Yes) {
        QVERIFY(f.standIns.messages.shown.isEmpty());
        QCOMPARE(f.Listing(), std::string("brief.zlt"));
        QCOMPARE(DecryptedByCli(f, "brief.zlt"), CHANGED);
    } else {
        QCOMPARE(f.standIns.messages.shown.size(), 1);
        QCOMPARE(f.Listing(), std::string("brief.txt brief.zlt"));
        QCOMPARE(f.Read("brief.txt"), CHANGED);
        QCOMPARE(f.Read("brief.zlt"), encrypted);
    }
    QVERIFY(!f.window().isVisible());
}

// With the box unticked an unchanged file stays without a word, at every
// end; at the session's end a changed one too.
void TestEditCycle::untickedKeepsUnchangedFiles_data()
{
    QTest::addColumn<Exit>("road");
    QTest::addColumn<bool>("changed");
    QTest::newRow("Ausschalten") << Exit::Ausschalten << false;
    QTest::newRow("title bar") << Exit::TitleBar << false;
    QTest::newRow("end of the session") << Exit::SessionEnd << false;
    QTest::newRow("end of the session, changed") << Exit::SessionEnd << true;
}

void TestEditCycle::untickedKeepsUnchangedFiles()
{
    QFETCH(Exit, road);
    QFETCH(bool, changed);
    WindowFixture f;
    DecryptAndChange(f, Road::CommandLine);
    if (!changed) {
        f.Write("brief.txt", SECRET);
    }
    const std::string encrypted = f.Read("brief.zlt");

    f.End(road);

    QVERIFY(f.standIns.messages.asked.isEmpty());
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.Listing(), std::string("brief.txt brief.zlt"));
    QCOMPARE(f.Read("brief.txt"), changed ? CHANGED : SECRET);
    QCOMPARE(f.Read("brief.zlt"), encrypted);
}

// An unchanged file whose zlt file is gone, or is no longer the one it came
// from, is the only copy of its content: it stays, and one notice names
// every such file. A file whose zlt file is as it was still goes.
void TestEditCycle::onlyCopiesStay_data()
{
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<QStringList>("replaced");
    QTest::addColumn<std::string>("listing");
    QTest::newRow("zlt file deleted") << QStringList{"brief"} << QStringList{} << std::string("bild.zlt brief.txt");
    QTest::newRow("zlt file replaced") << QStringList{} << QStringList{"brief"}
                                       << std::string("bild.zlt brief.txt brief.zlt");
    QTest::newRow("one of each") << QStringList{"bild"} << QStringList{"brief"}
                                 << std::string("bild.png brief.txt brief.zlt");
}

void TestEditCycle::onlyCopiesStay()
{
    QFETCH(QStringList, gone);
    QFETCH(QStringList, replaced);
    QFETCH(std::string, listing);
    WindowFixture f;
    f.WriteEncrypted("brief.zlt", SECRET, "brief.txt");
    f.WriteEncrypted("bild.zlt", "PNG", "bild.png");
    Decrypt(f, "brief.zlt");
    Decrypt(f, "bild.zlt");
    for (const QString& name : gone) {
        std::filesystem::remove(f.Native(name + ".zlt"));
    }
    for (const QString& name : replaced) {
        f.WriteEncrypted(name + ".zlt", "Eine andere Fassung.", name + ".txt");
    }

    f.End(Exit::Beenden);

    QVERIFY(f.standIns.messages.asked.isEmpty());
    QCOMPARE(f.standIns.messages.shown.size(), 1);
    const RecordingMessageBoxes::Shown& shown = f.standIns.messages.shown.front();
    if (gone.size() + replaced.size() == 1) {
        QCOMPARE(shown.text,
                 QStringLiteral("Die Datei „%1“ bleibt unverschlüsselt: Die zlt-Datei, aus der sie entschlüsselt "
                                "wurde, gibt es nicht mehr oder sie wurde inzwischen verändert, und sonst steht ihr "
                                "Inhalt nirgends.")
                     .arg(f.Path("brief.txt")));
    } else {
        QCOMPARE(shown.text,
                 QStringLiteral("Diese Dateien bleiben unverschlüsselt: Die zlt-Dateien, aus denen sie entschlüsselt "
                                "wurden, gibt es nicht mehr oder sie wurden inzwischen verändert, und sonst steht ihr "
                                "Inhalt nirgends.\n\n„%1“\n„%2“")
                     .arg(f.Path("brief.txt"), f.Path("bild.png")));
    }
    QCOMPARE(shown.style, MessageStyle::OkOnly);
    // The test's folder has a long number in its name.
    const std::string form = MessageFormProblem(QString(shown.text).replace(f.Path(""), "/ordner/").toStdString());
    QVERIFY2(form.empty(), form.c_str());
    QCOMPARE(f.Listing(), listing);
    QVERIFY(!f.window().isVisible());
}

// Names in the end's questions and notices are escaped: a character that
// reorders text cannot disguise which file is meant.
void TestEditCycle::namesAreEscaped()
{
    WindowFixture f;
    const QString zlt = QStringLiteral("brief\u202Etxt.zlt");
    const QString plain = QStringLiteral("brief\u202Etxt.txt");
    f.WriteEncrypted(zlt, SECRET, plain, Key());
    f.Choose(Road::Dialog, f.Path(zlt));
    f.Field("Walze")->setText(LETTERS);
    f.Field("Nummer")->setText(DIGITS);
    f.Click("Start");
    QVERIFY(f.standIns.messages.shown.isEmpty());
    f.Write(plain, CHANGED);
    f.standIns.messages.answers.enqueue(Answer::No);

    f.End(Exit::Ausschalten);

    const auto& messages = f.standIns.messages;
    QCOMPARE(messages.asked.size(), 1);
    QCOMPARE(messages.asked.front().text,
             Question(QStringLiteral("brief\\u{202e}txt.txt"), QStringLiteral("brief\\u{202e}txt.zlt")));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(
        messages.shown.front().text,
        QStringLiteral("Die Datei „%1“ bleibt unverschlüsselt.").arg(f.Path(QStringLiteral("brief\\u{202e}txt.txt"))));
    QCOMPARE(f.Read(plain), CHANGED);
}

// While the end's question is open, what a timer, assistive technology or
// a click on Start or "Zieldatei löschen" does changes neither the fields
// nor the files: no run starts, nothing is deleted, and after Abbrechen the
// window is as it was.
void TestEditCycle::handlersWaitWhileTheEndAsks()
{
    WindowFixture f;
    DecryptAndChange(f);
    const QString walze = f.Text("Walze");
    const std::string listing = f.Listing();
    f.standIns.messages.answers.enqueue(Answer::Cancel);
    f.standIns.messages.whileAsking = [&] {
        f.window().Generator_Click();
        f.window().Loeschen_Click();
        f.window().Start_Click();
        f.Field("Walze")->setText(QStringLiteral("BBBBBB"));
    };

    f.End(Exit::Ausschalten);

    f.standIns.messages.whileAsking = {};
    QCOMPARE(f.standIns.messages.asked.size(), 1);
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.Text("Walze"), walze);
    QCOMPARE(f.Listing(), listing);
    QCOMPARE(f.Read("brief.txt"), CHANGED);
    QVERIFY(f.window().isVisible());
}

QTEST_MAIN(TestEditCycle)
#include "test_edit_cycle.moc"
