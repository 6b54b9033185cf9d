// SPDX-License-Identifier: GPL-3.0-or-later
// The delete button, which asks before it deletes a file the program did
// not write, and the end of the program by every road: the menu
// entry "Beenden", the button "Ausschalten", the title bar and the end of
// the session. With "Zieldatei auto löschen" ticked the end removes the files
// that decryptions of this run wrote and that are still unchanged, and never
// any other file.

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QWindow>
#include <QtTest>

#include <cerrno>
#include <filesystem>

#include "failing_file_system.h"
#include "no_window_left.h"
#include "window_fixture.h"
#include "window_texts.h"

using namespace zeltra;
using namespace zeltra::test;

using Road = WindowFixture::Road;
using Step = FailingFileSystem::Step;
Q_DECLARE_METATYPE(Step)

namespace {

const std::string SECRET = "Geheim.";
const std::string OWN_NOTE = "Meine neuere Notiz, die es sonst nirgends gibt.";

using Exit = WindowFixture::Exit;

// What stands under the target name when "Zieldatei löschen" is pressed.
enum class Before {
    Foreign,            // the person's own file, named after the chosen zlt file
    OwnDecryption,      // the window's decryption, unchanged
    OwnEncryption,      // the window's encryption, unchanged
    OwnLonger,          // the window's decryption, edited since
    OwnReplacedByACopy, // another file with the same bytes under its name
};

// How the person answers a question, if one comes.
enum class Reply { Ja, Nein, Return, Escape };

// The question before a file is deleted, naming it as shown (escaped).
QString DeleteQuestion(const QString& shownPath)
{
    return QStringLiteral("Zeltra hat die Datei „%1“ in dieser Sitzung nicht geschrieben, oder sie wurde seitdem "
                          "verändert. Soll sie trotzdem gelöscht werden?")
        .arg(shownPath);
}

} // namespace

Q_DECLARE_METATYPE(Exit)
Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(Reply)

class TestExitAction : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { VerifyNoWindowLeft(); }
    void deleteButton_data();
    void deleteButton();
    void deleteButtonAsksAboutAFileItDidNotWrite_data();
    void deleteButtonAsksAboutAFileItDidNotWrite();
    void handlersWaitWhileTheDeleteQuestionIsOpen();
    void exitRoads_data();
    void exitRoads();
    void exitWithoutAutoDeleteKeepsEverything();
    void neverAFileTheProgramDidNotWrite();
    void notAFileChangedSince_data();
    void notAFileChangedSince();
    void everyDecryptionOfTheRun();
    void encryptionsStay();
    void exitFailuresAreIgnored_data();
    void exitFailuresAreIgnored();

private:
    static void Decrypt(WindowFixture& f, const QString& name);
};

// Chooses name by the open dialog, which ticks "Zieldatei auto löschen", and
// decrypts it.
void TestExitAction::Decrypt(WindowFixture& f, const QString& name)
{
    f.Choose(Road::Dialog, f.Path(name));
    f.Click("Start");
    QVERIFY(f.standIns.messages.shown.isEmpty());
}

// The button deletes the file the target field names (here one the program
// did not write, once the person agrees), and says why when it cannot.
void TestExitAction::deleteButton_data()
{
    QTest::addColumn<QString>("target"); // "" for an empty field
    QTest::addColumn<bool>("exists");
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text"); // "" when nothing is shown
    QTest::addColumn<QString>("title");

    QTest::newRow("deleted") << "brief.txt" << true << Step::None << 0 << ""
                             << "";
    QTest::newRow("empty field") << "" << false << Step::None << 0 << texts::FieldUndefined(texts::Caption::TargetFile)
                                 << "Zieldatei";
    QTest::newRow("no such file") << "fehlt.txt" << false << Step::None << 0 << "Datei oder Ordner nicht gefunden"
                                  << "Zeltra";
    QTest::newRow("no permission") << "brief.txt" << true << Step::Remove << EACCES << "Zugriff verweigert"
                                   << "Zeltra";
    QTest::newRow("in use") << "brief.txt" << true << Step::Remove << EBUSY << "Die Datei ist in Gebrauch"
                            << "Zeltra";
}

void TestExitAction::deleteButton()
{
    QFETCH(QString, target);
    QFETCH(bool, exists);
    QFETCH(Step, step);
    QFETCH(int, error);
    QFETCH(QString, text);
    QFETCH(QString, title);
    FailingFileSystem files(step, 1, error);
    WindowFixture f(files);
    f.Write("notiz.txt", "Eine Notiz.");
    if (exists) {
        f.Write(target, "Ein Brief.");
    }
    f.Field("ZielDatei")->setText(target.isEmpty() ? QString() : f.Path(target));
    f.standIns.messages.answers.enqueue(Answer::Yes);

    f.Click("Loeschen");

    QCOMPARE(f.standIns.messages.asked.size(), exists ? 1 : 0);
    const bool fails = !text.isEmpty();
    QCOMPARE(f.standIns.messages.shown.size(), fails ? 1 : 0);
    if (fails) {
        const RecordingMessageBoxes::Shown& shown = f.standIns.messages.shown.front();
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.style, MessageStyle::OkOnly);
        QCOMPARE(shown.title, title);
    }
    QCOMPARE(!target.isEmpty() && f.Exists(target), exists && fails);
    QCOMPARE(f.Read("notiz.txt"), std::string("Eine Notiz."));
    QVERIFY(f.window().isVisible());
}

// Choosing notiz.zlt names notiz.txt as the target. When that is the
// person's own file, or the window's result changed since, its content may
// exist nowhere else: the button asks, naming it, and deletes it only on Ja;
// Nein, Return and Escape keep it. A file the window wrote in this session
// and nobody changed since goes at once, as before.
void TestExitAction::deleteButtonAsksAboutAFileItDidNotWrite_data()
{
    QTest::addColumn<QString>("zlt");
    QTest::addColumn<Before>("before");
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("shownName"); // the target's name as the question shows it; "" when not asked
    QTest::addColumn<bool>("deleted");

    const QString zlt = QStringLiteral("notiz.zlt");
    const QString txt = QStringLiteral("notiz.txt");
    QTest::newRow("the person's file, Nein") << zlt << Before::Foreign << Reply::Nein << txt << false;
    QTest::newRow("the person's file, Return") << zlt << Before::Foreign << Reply::Return << txt << false;
    QTest::newRow("the person's file, Escape") << zlt << Before::Foreign << Reply::Escape << txt << false;
    QTest::newRow("the person's file, Ja") << zlt << Before::Foreign << Reply::Ja << txt << true;
    QTest::newRow("the person's file with an invisible character, Nein")
        << QStringLiteral("notiz\u2060.zlt") << Before::Foreign << Reply::Nein << QStringLiteral("notiz\\u{2060}.txt")
        << false;
    QTest::newRow("its own decryption, unchanged") << zlt << Before::OwnDecryption << Reply::Nein << "" << true;
    QTest::newRow("its own encryption, unchanged") << zlt << Before::OwnEncryption << Reply::Nein << "" << true;
    QTest::newRow("its own decryption, edited since, Nein") << zlt << Before::OwnLonger << Reply::Nein << txt << false;
    QTest::newRow("its own decryption, edited since, Ja") << zlt << Before::OwnLonger << Reply::Ja << txt << true;
    QTest::newRow("its own decryption, replaced by a copy, Nein")
        << zlt << Before::OwnReplacedByACopy << Reply::Nein << txt << false;
}

void TestExitAction::deleteButtonAsksAboutAFileItDidNotWrite()
{
    QFETCH(QString, zlt);
    QFETCH(Before, before);
    QFETCH(Reply, reply);
    QFETCH(QString, shownName);
    QFETCH(bool, deleted);
    WindowFixture f;
    const QString plain = zlt.left(zlt.size() - 3) + QStringLiteral("txt");
    QString source = zlt;
    if (before == Before::OwnEncryption) {
        source = plain;
        f.Write(plain, OWN_NOTE);
    } else {
        f.WriteEncrypted(zlt, SECRET);
    }
    f.Choose(Road::Dialog, f.Path(source));
    const QString target = QFileInfo(f.Text("ZielDatei")).fileName();
    QCOMPARE(target, before == Before::OwnEncryption ? zlt : plain);
    if (before == Before::Foreign) {
        f.Write(target, OWN_NOTE);
    } else {
        f.Click("Start");
        QVERIFY(f.Exists(target));
    }
    if (before == Before::OwnLonger) {
        f.Write(target, SECRET + " Mit einem Nachsatz.");
    } else if (before == Before::OwnReplacedByACopy) {
        f.Write("kopie.txt", f.Read(target));
        std::filesystem::rename(f.Native("kopie.txt"), f.Native(target));
    }
    const std::string kept = f.Read(target);
    const std::string sourceBytes = f.Read(source);
    switch (reply) {
    case Reply::Ja: f.standIns.messages.answers.enqueue(Answer::Yes); break;
    case Reply::Nein: f.standIns.messages.answers.enqueue(Answer::No); break;
    case Reply::Return: break;
    case Reply::Escape: f.standIns.messages.escapeUnanswered = true; break;
    }

    f.Click("Loeschen");

    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.standIns.messages.asked.size(), shownName.isEmpty() ? 0 : 1);
    if (!shownName.isEmpty()) {
        const RecordingMessageBoxes::Asked& asked = f.standIns.messages.asked.front();
        QCOMPARE(asked.text, DeleteQuestion(f.Path(shownName)));
        QCOMPARE(asked.buttons, QuestionButtons::YesNo);
        QCOMPARE(asked.defaultAnswer, Answer::No);
        QCOMPARE(asked.escapeAnswer, Answer::No);
        QCOMPARE(asked.title, QStringLiteral("Zeltra"));
    }
    QCOMPARE(f.Exists(target), !deleted);
    if (!deleted) {
        QCOMPARE(f.Read(target), kept);
    }
    QCOMPARE(f.Read(source), sourceBytes);
}

// While the question is open, what a timer, assistive technology or a click
// does changes neither the fields nor the files: the file asked about is the
// file deleted, no run starts and nothing else is asked.
void TestExitAction::handlersWaitWhileTheDeleteQuestionIsOpen()
{
    WindowFixture f;
    f.WriteEncrypted("notiz.zlt", SECRET);
    f.Write("notiz.txt", OWN_NOTE);
    f.Write("andere.txt", "Eine andere Datei.");
    f.Choose(Road::Dialog, f.Path("notiz.zlt"));
    f.standIns.messages.answers.enqueue(Answer::Yes);
    f.standIns.messages.whileAsking = [&] {
        f.Field("ZielDatei")->setText(f.Path("andere.txt"));
        f.window().Start_Click();
        f.window().Loeschen_Click();
    };

    f.Click("Loeschen");

    f.standIns.messages.whileAsking = {};
    QCOMPARE(f.standIns.messages.asked.size(), 1);
    QCOMPARE(f.standIns.messages.asked.front().text, texts::DeleteQuestion(f.Native("notiz.txt")));
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.Text("ZielDatei"), f.Path("notiz.txt"));
    QCOMPARE(f.Listing(), std::string("andere.txt notiz.zlt"));
    QCOMPARE(f.Read("andere.txt"), std::string("Eine andere Datei."));
}

// Every road to the end runs the same exit handling, and the window closes
// on each of its own.
void TestExitAction::exitRoads_data()
{
    QTest::addColumn<Exit>("road");
    QTest::newRow("Beenden") << Exit::Beenden;
    QTest::newRow("Ausschalten") << Exit::Ausschalten;
    QTest::newRow("title bar") << Exit::TitleBar;
    QTest::newRow("end of the session") << Exit::SessionEnd;
}

void TestExitAction::exitRoads()
{
    QFETCH(Exit, road);
    WindowFixture f;
    f.WriteEncrypted("brief.zlt", SECRET);
    Decrypt(f, "brief.zlt");
    QVERIFY(f.AutoDelete());
    QCOMPARE(f.Read("brief.txt"), SECRET);

    f.End(road);

    QCOMPARE(f.Listing(), std::string("brief.zlt"));
    QVERIFY(f.standIns.messages.shown.isEmpty());
    if (road != Exit::SessionEnd) {
        QVERIFY(!f.window().isVisible());
    }
}

// A source from the command line does not tick "Zieldatei auto löschen".
void TestExitAction::exitWithoutAutoDeleteKeepsEverything()
{
    WindowFixture f;
    f.WriteEncrypted("brief.zlt", SECRET);
    f.Open({f.Path("brief.zlt")});
    f.Click("Start");
    QVERIFY(!f.AutoDelete());

    f.End(Exit::Beenden);

    QCOMPARE(f.Read("brief.txt"), SECRET);
    QVERIFY(!f.window().isVisible());
}

// Choosing an encrypted file ticks the box and names its plain twin as the
// target; without a decryption that file is the person's own, and stays.
// So does a file the target field is pointed at after a decryption.
void TestExitAction::neverAFileTheProgramDidNotWrite()
{
    WindowFixture f;
    f.WriteEncrypted("brief.zlt", SECRET);
    f.Write("brief.txt", "Das Original.");
    f.Choose(Road::Dialog, f.Path("brief.zlt"));
    QVERIFY(f.AutoDelete());
    f.End(Exit::Beenden);
    QVERIFY(f.Exists("brief.txt"));
    QCOMPARE(f.Read("brief.txt"), std::string("Das Original."));

    std::filesystem::remove(f.Native("brief.txt"));
    f.WriteEncrypted("bild.zlt", SECRET, "bild.png");
    f.Write("notiz.txt", "Eine Notiz.");
    f.Open();
    Decrypt(f, "bild.zlt");
    f.Field("ZielDatei")->setText(f.Path("notiz.txt"));
    f.End(Exit::Ausschalten);
    QCOMPARE(f.Listing(), std::string("bild.zlt brief.zlt notiz.txt"));
}

// A decrypted file whose bytes were changed after the decryption is not
// removed without asking; one that holds the decrypted bytes still is, even
// when its time changed or an editor saved it as a new file.
void TestExitAction::notAFileChangedSince_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("changed");
    // Each change is seen by another part of the identity: the time, the
    // size, the file itself.
    QTest::newRow("edited") << "edited" << true;
    QTest::newRow("longer") << "longer" << true;
    QTest::newRow("replaced by an identical copy") << "replaced" << false;
}

void TestExitAction::notAFileChangedSince()
{
    QFETCH(QString, change);
    QFETCH(bool, changed);
    WindowFixture f;
    f.WriteEncrypted("brief.zlt", SECRET);
    Decrypt(f, "brief.zlt");
    const std::string path = f.Native("brief.txt");
    const auto written = std::filesystem::last_write_time(path);
    if (change == QLatin1String("edited")) {
        f.Write("brief.txt", "Gehaim.");
        std::filesystem::last_write_time(path, written + std::chrono::seconds(1));
    } else if (change == QLatin1String("longer")) {
        f.Write("brief.txt", SECRET + " Mit einem Nachsatz.");
        std::filesystem::last_write_time(path, written);
    } else {
        // Same name, size, contents and time; only the file is another.
        f.Write("kopie.txt", SECRET);
        std::filesystem::last_write_time(f.Native("kopie.txt"), written);
        std::filesystem::rename(f.Native("kopie.txt"), path);
    }
    // Asked, the person keeps the changes unencrypted.
    f.standIns.messages.answers.enqueue(Answer::No);

    f.End(Exit::Beenden);

    QCOMPARE(f.standIns.messages.asked.size(), changed ? 1 : 0);
    QCOMPARE(f.Exists("brief.txt"), changed);
}

void TestExitAction::everyDecryptionOfTheRun()
{
    WindowFixture f;
    f.WriteEncrypted("brief.zlt", SECRET);
    f.WriteEncrypted("bild.zlt", "PNG", "bild.png");
    Decrypt(f, "brief.zlt");
    Decrypt(f, "bild.zlt");
    // Decrypted twice into the same name: the later file is the one written.
    Decrypt(f, "brief.zlt");
    QCOMPARE(f.Listing(), std::string("bild.png bild.zlt brief.txt brief.zlt"));

    f.End(Exit::TitleBar);

    QCOMPARE(f.Listing(), std::string("bild.zlt brief.zlt"));
}

// Only decryptions write files that live while the program runs.
void TestExitAction::encryptionsStay()
{
    WindowFixture f;
    f.WriteEncrypted("brief.zlt", SECRET);
    f.Write("notiz.txt", "Eine Notiz.");
    Decrypt(f, "brief.zlt");
    f.Choose(Road::Drop, f.Path("notiz.txt"));
    f.Click("Start");
    QVERIFY(f.AutoDelete());

    f.End(Exit::Beenden);

    QCOMPARE(f.Listing(), std::string("brief.zlt notiz.txt notiz.zlt"));
}

// The end asks nothing and shows nothing: a decrypted file already deleted,
// or one that cannot be deleted, is passed over.
void TestExitAction::exitFailuresAreIgnored_data()
{
    QTest::addColumn<bool>("deletedBefore");
    QTest::addColumn<Step>("step");
    QTest::newRow("already deleted") << true << Step::None;
    QTest::newRow("cannot be deleted") << false << Step::Remove;
}

void TestExitAction::exitFailuresAreIgnored()
{
    QFETCH(bool, deletedBefore);
    QFETCH(Step, step);
    FailingFileSystem files(step, 1, EACCES);
    WindowFixture f(files);
    f.WriteEncrypted("brief.zlt", SECRET);
    Decrypt(f, "brief.zlt");
    if (deletedBefore) {
        f.Click("Loeschen");
    }

    f.End(Exit::Ausschalten);

    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(files.fired(), step != Step::None);
    QCOMPARE(f.Exists("brief.txt"), !deletedBefore);
    QVERIFY(!f.window().isVisible());
}

QTEST_MAIN(TestExitAction)
#include "test_exit_action.moc"
