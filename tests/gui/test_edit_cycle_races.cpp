// SPDX-License-Identifier: GPL-3.0-or-later
// The edit cycle when the world changes around the end: each file is judged
// when it is acted on, never on a stale look. An edit saved while a question
// is open is asked about; an edit of the same length whose time was put
// back, or made within one second where the file system keeps whole
// seconds, counts as an edit; a zlt file replaced meanwhile is not
// overwritten, nor a file that appears under the free name. Reading at the
// end shows the busy cursor and stops when the program is ended again; what
// a decryption wrote is never read again to remember it.

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QLineEdit>
#include <QWindow>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "coarse_times_file_system.h"
#include "failing_file_system.h"
#include "message_form.h"
#include "no_window_left.h"
#include "off_ui_thread.h"
#include "temp_dir.h"
#include "transform/file_transform.h"
#include "window_fixture.h"
#include "window_texts.h"

using namespace zeltra;
using namespace zeltra::test;

using Road = WindowFixture::Road;
using Exit = WindowFixture::Exit;
using Step = FailingFileSystem::Step;

Q_DECLARE_METATYPE(Road)
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(Exit)

namespace {

const std::string SECRET = "Ein geheimer Brief.\n";
const std::string CHANGED = "Ein geänderter geheimer Brief, etwas länger.\n";
// As long as SECRET.
const std::string SAME_LENGTH = "Ein geheimer Brieg.\n";

QString Question(const QString& name, const QString& zlt)
{
    return texts::ReencryptQuestion(name.toStdString(), zlt.toStdString(), texts::ZltFileNow::AsDecrypted,
                                    zlt.toStdString());
}

QString Elsewhere(const QString& name, const QString& written, const QString& asked)
{
    return QStringLiteral("Die Änderungen an „%1“ stehen in „%2“ statt in „%3“: Diese Datei wurde inzwischen "
                          "angelegt oder verändert und bleibt, wie sie ist.")
        .arg(name, written, asked);
}

// The modification time of path, to the nanosecond.
struct timespec ModifiedTime(const std::string& path)
{
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mtim;
}

// Writes bytes into path in place (same file, same length or not) and puts
// its modification time back to what it was, as some editors and sync
// tools do.
void WriteKeepingTheTime(const std::string& path, const std::string& bytes)
{
    const struct timespec before = ModifiedTime(path);
    WriteFile(path, bytes);
    const struct timespec times[2] = {{0, UTIME_OMIT}, before};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

} // namespace

class TestEditCycleRaces : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { VerifyNoWindowLeft(); }
    void anEditWhileAQuestionIsOpenIsAsked_data();
    void anEditWhileAQuestionIsOpenIsAsked();
    void sameLengthWithTheTimePutBackIsAnEdit_data();
    void sameLengthWithTheTimePutBackIsAnEdit();
    void wholeSecondTimesAreAlwaysRead_data();
    void wholeSecondTimesAreAlwaysRead();
    void zltReplacedDuringTheQuestion_data();
    void zltReplacedDuringTheQuestion();
    void aFileUnderTheFreeNameIsNeverReplaced_data();
    void aFileUnderTheFreeNameIsNeverReplaced();
    void readingAtTheEndIsBusyAndStopsOnASecondEnd_data();
    void readingAtTheEndIsBusyAndStopsOnASecondEnd();
    void nothingIsReadAgainAfterTheRun();

private:
    // Writes name.zlt with payload and decrypts it by road into the plain
    // name that its extension field gives (brief.txt, bild.png).
    static void Decrypt(WindowFixture& f, Road road, const QString& name, const std::string& payload,
                        const QString& plainName);
    // What the zlt file name decrypts to with the window's key setting.
    static std::string Decrypted(const WindowFixture& f, const QString& name);
};

void TestEditCycleRaces::Decrypt(WindowFixture& f, Road road, const QString& name, const std::string& payload,
                                 const QString& plainName)
{
    f.WriteEncrypted(name, payload, plainName);
    f.Choose(road, f.Path(name));
    f.Click("Start");
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.Read(plainName), payload);
}

std::string TestEditCycleRaces::Decrypted(const WindowFixture& f, const QString& name)
{
    const TempDir out;
    if (!TransformFile(f.Native(name), out / "klar", WindowFixture::DefaultKey()).ok()) {
        return "(not decrypted)";
    }
    return ReadFile(out / "klar");
}

// Two decrypted files; the first changed. While the question about it is
// open, the person saves an edit of the second (unchanged until then) and
// adds to the first. The second is asked about, never deleted; the first
// goes back with everything it holds by then.
void TestEditCycleRaces::anEditWhileAQuestionIsOpenIsAsked_data()
{
    QTest::addColumn<Road>("road");
    QTest::addColumn<Answer>("second");
    QTest::newRow("box ticked, Ja") << Road::Dialog << Answer::Yes;
    QTest::newRow("box ticked, Nein") << Road::Dialog << Answer::No;
    QTest::newRow("box unticked, Nein") << Road::CommandLine << Answer::No;
}

void TestEditCycleRaces::anEditWhileAQuestionIsOpenIsAsked()
{
    QFETCH(Road, road);
    QFETCH(Answer, second);
    WindowFixture f;
    Decrypt(f, road, "brief.zlt", SECRET, "brief.txt");
    // The command line opens a fresh window: both files by the dialog there.
    Decrypt(f, road == Road::CommandLine ? Road::Drop : road, "bild.zlt", "PNG", "bild.png");
    if (road == Road::CommandLine) {
        f.Check("DateiLoeschen")->setChecked(false);
    }
    f.Write("brief.txt", CHANGED);
    const std::string bild = f.Read("bild.zlt");
    f.standIns.messages.whileAsked.enqueue([&f] {
        f.Write("bild.png", "PNG, bearbeitet");
        f.Write("brief.txt", CHANGED + "Nachtrag.\n");
    });
    f.standIns.messages.answers << Answer::Yes << second;

    f.End(Exit::Ausschalten);

    QCOMPARE(f.standIns.messages.asked.size(), 2);
    QCOMPARE(f.standIns.messages.asked[0].text, Question("brief.txt", "brief.zlt"));
    QCOMPARE(f.standIns.messages.asked[1].text, Question("bild.png", "bild.zlt"));
    QCOMPARE(Decrypted(f, "brief.zlt"), CHANGED + "Nachtrag.\n");
    if (second == Answer::Yes) {
        QCOMPARE(f.Listing(), std::string("bild.zlt brief.zlt"));
        QCOMPARE(Decrypted(f, "bild.zlt"), std::string("PNG, bearbeitet"));
    } else {
        QCOMPARE(f.Listing(), std::string("bild.png bild.zlt brief.zlt"));
        QCOMPARE(f.Read("bild.png"), std::string("PNG, bearbeitet"));
        QCOMPARE(f.Read("bild.zlt"), bild);
    }
    QVERIFY(!f.window().isVisible());
}

// The same length and the modification time put back: the change time
// still moved, so the bytes are read, and the edit is asked about.
void TestEditCycleRaces::sameLengthWithTheTimePutBackIsAnEdit_data()
{
    QTest::addColumn<Road>("road");
    QTest::newRow("box ticked") << Road::Dialog;
    QTest::newRow("box unticked") << Road::CommandLine;
}

void TestEditCycleRaces::sameLengthWithTheTimePutBackIsAnEdit()
{
    QFETCH(Road, road);
    WindowFixture f;
    Decrypt(f, road, "brief.zlt", SECRET, "brief.txt");
    const struct timespec decrypted = ModifiedTime(f.Native("brief.txt"));
    WriteKeepingTheTime(f.Native("brief.txt"), SAME_LENGTH);
    const struct timespec now = ModifiedTime(f.Native("brief.txt"));
    QCOMPARE(now.tv_sec, decrypted.tv_sec);
    QCOMPARE(now.tv_nsec, decrypted.tv_nsec);
    f.standIns.messages.answers.enqueue(Answer::Yes);

    f.End(Exit::Beenden);

    QCOMPARE(f.standIns.messages.asked.size(), 1);
    QCOMPARE(f.standIns.messages.asked.front().text, Question("brief.txt", "brief.zlt"));
    QCOMPARE(f.Listing(), std::string("brief.zlt"));
    QCOMPARE(Decrypted(f, "brief.zlt"), SAME_LENGTH);
}

// A file system that keeps whole seconds (here a stand-in that reports
// every time rounded down to the day, so that each edit falls within one
// tick): an identity that looks the same proves nothing, and the bytes are
// read. An edit of the same length is asked about; an unchanged file is
// read, with its zlt file, and deleted.
void TestEditCycleRaces::wholeSecondTimesAreAlwaysRead_data()
{
    QTest::addColumn<bool>("edited");
    QTest::newRow("edited, same length") << true;
    QTest::newRow("unchanged") << false;
}

void TestEditCycleRaces::wholeSecondTimesAreAlwaysRead()
{
    QFETCH(bool, edited);
    CoarseTimesFileSystem files(std::chrono::hours(24));
    WindowFixture f(files);
    Decrypt(f, Road::Dialog, "brief.zlt", SECRET, "brief.txt");
    if (edited) {
        WriteKeepingTheTime(f.Native("brief.txt"), SAME_LENGTH);
    }
    f.standIns.messages.answers.enqueue(Answer::Yes);
    const int opened = files.calls(Step::OpenSource);

    f.End(Exit::Beenden);

    QCOMPARE(f.standIns.messages.asked.size(), edited ? 1 : 0);
    QCOMPARE(f.Listing(), std::string("brief.zlt"));
    QCOMPARE(Decrypted(f, "brief.zlt"), edited ? SAME_LENGTH : SECRET);
    if (!edited) {
        // The decrypted file when the questions are gathered and again
        // right before it is deleted, and its zlt file.
        QCOMPARE(files.calls(Step::OpenSource) - opened, 3);
    }
}

// A sync tool puts a newer brief.zlt in place while the question is open.
// It is not overwritten: the changes go to a free name, and a notice says
// so. A copy of the very same bytes is still the file decrypted.
void TestEditCycleRaces::zltReplacedDuringTheQuestion_data()
{
    QTest::addColumn<bool>("sameBytes");
    QTest::newRow("a newer copy") << false;
    QTest::newRow("a copy of the same bytes") << true;
}

void TestEditCycleRaces::zltReplacedDuringTheQuestion()
{
    QFETCH(bool, sameBytes);
    WindowFixture f;
    Decrypt(f, Road::Dialog, "brief.zlt", SECRET, "brief.txt");
    f.Write("brief.txt", CHANGED);
    const std::string copy = sameBytes ? f.Read("brief.zlt") : std::string();
    f.standIns.messages.whileAsked.enqueue([&f, &copy] {
        if (copy.empty()) {
            f.WriteEncrypted("brief.zlt", "Die neuere Fassung.\n");
        } else {
            f.Write("brief.zlt~", copy);
            std::filesystem::rename(f.Native("brief.zlt~"), f.Native("brief.zlt"));
        }
    });
    f.standIns.messages.answers.enqueue(Answer::Yes);

    f.End(Exit::Ausschalten);

    QCOMPARE(f.standIns.messages.asked.size(), 1);
    QCOMPARE(f.standIns.messages.asked.front().text, Question("brief.txt", "brief.zlt"));
    if (sameBytes) {
        QVERIFY(f.standIns.messages.shown.isEmpty());
        QCOMPARE(f.Listing(), std::string("brief.zlt"));
        QCOMPARE(Decrypted(f, "brief.zlt"), CHANGED);
        return;
    }
    QCOMPARE(f.Listing(), std::string("brief (2).zlt brief.zlt"));
    QCOMPARE(Decrypted(f, "brief.zlt"), std::string("Die neuere Fassung.\n"));
    QCOMPARE(Decrypted(f, "brief (2).zlt"), CHANGED);
    QCOMPARE(f.standIns.messages.shown.size(), 1);
    QCOMPARE(f.standIns.messages.shown.front().text, Elsewhere("brief.txt", "brief (2).zlt", "brief.zlt"));
    QVERIFY(MessageFormProblem(f.standIns.messages.shown.front().text.toStdString()).empty());
}

// brief.zlt is gone, so the question offers brief (2).zlt. A file appears
// under that name while the question is open, or right before the new file
// gets its name: it stays as it is, and the changes go to brief (3).zlt.
void TestEditCycleRaces::aFileUnderTheFreeNameIsNeverReplaced_data()
{
    QTest::addColumn<bool>("atTheNaming");
    QTest::newRow("during the question") << false;
    QTest::newRow("right before the naming") << true;
}

void TestEditCycleRaces::aFileUnderTheFreeNameIsNeverReplaced()
{
    QFETCH(bool, atTheNaming);
    FailingFileSystem files;
    WindowFixture f(files);
    Decrypt(f, Road::Dialog, "brief.zlt", SECRET, "brief.txt");
    f.Write("brief.txt", CHANGED);
    std::filesystem::remove(f.Native("brief.zlt"));
    const auto appear = [&f] { f.Write("brief (2).zlt", "schon da"); };
    if (atTheNaming) {
        files.Before(Step::Rename, appear);
    } else {
        f.standIns.messages.whileAsked.enqueue(appear);
    }
    f.standIns.messages.answers.enqueue(Answer::Yes);

    f.End(Exit::Ausschalten);

    QCOMPARE(f.standIns.messages.asked.size(), 1);
    QCOMPARE(f.standIns.messages.asked.front().text,
             QStringLiteral("Die Datei „brief.txt“ wurde nach dem Entschlüsseln geändert. „brief.zlt“ gibt es nicht "
                            "mehr. Sollen die Änderungen in die neue Datei „brief (2).zlt“ verschlüsselt werden?"));
    QCOMPARE(f.Listing(), std::string("brief (2).zlt brief (3).zlt"));
    QCOMPARE(f.Read("brief (2).zlt"), std::string("schon da"));
    QCOMPARE(Decrypted(f, "brief (3).zlt"), CHANGED);
    QCOMPARE(f.standIns.messages.shown.size(), 1);
    QCOMPARE(f.standIns.messages.shown.front().text, Elsewhere("brief.txt", "brief (3).zlt", "brief (2).zlt"));
}

// The decrypted file saved again as a new file with the same bytes: its
// identity is new, so the end reads it (3 MiB, more than one chunk). The
// cursor is the busy one meanwhile and the normal one again afterwards.
// Ending again (the title bar as the window system closes it, a press on
// "Ausschalten", the end of the session) stops the reading, and the program
// ends with the file left as it is, neither asked about nor deleted.
void TestEditCycleRaces::readingAtTheEndIsBusyAndStopsOnASecondEnd_data()
{
    QTest::addColumn<Exit>("again");
    QTest::newRow("title bar") << Exit::TitleBar;
    QTest::newRow("Ausschalten") << Exit::Ausschalten;
    QTest::newRow("end of the session") << Exit::SessionEnd;
}

void TestEditCycleRaces::readingAtTheEndIsBusyAndStopsOnASecondEnd()
{
    QFETCH(Exit, again);
    const std::string big(3 << 20, 'x');
    FailingFileSystem files;
    WindowFixture f(files);
    Decrypt(f, Road::Dialog, "gross.zlt", big, "gross.txt");
    f.Write("gross.txt~", big);
    std::filesystem::rename(f.Native("gross.txt~"), f.Native("gross.txt"));
    bool busy = false;
    // The reading goes on a thread of its own; the end comes on the
    // window's, which turns its event loop meanwhile.
    files.Before(Step::Read, [&] {
        OffUiThread::OnUiThread(f.window(), [&] {
            busy =
                QApplication::overrideCursor() != nullptr && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            switch (again) {
            case Exit::TitleBar: {
                // As the window system delivers it: straight to the window,
                // while the first close is still under way.
                QCloseEvent close;
                QCoreApplication::sendEvent(f.window().windowHandle(), &close);
                break;
            }
            case Exit::SessionEnd: f.window().EndOfSession(); break;
            default: f.Click("Beenden2"); break;
            }
        });
    });

    f.End(Exit::Beenden);

    QVERIFY(busy);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(f.standIns.messages.asked.isEmpty());
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.Listing(), std::string("gross.txt gross.zlt"));
    QVERIFY(!f.window().isVisible());
}

// What the decryption wrote and read is remembered as it passed: after the
// run neither file is opened again, and the end finds the unchanged file
// unchanged without reading it.
void TestEditCycleRaces::nothingIsReadAgainAfterTheRun()
{
    FailingFileSystem files;
    WindowFixture f(files);
    f.WriteEncrypted("brief.zlt", SECRET);
    f.Choose(Road::Dialog, f.Path("brief.zlt"));
    const int before = files.calls(Step::OpenSource);

    f.Click("Start");
    QCOMPARE(f.Read("brief.txt"), SECRET);
    // The run's own opening of its source.
    QCOMPARE(files.calls(Step::OpenSource) - before, 1);

    f.End(Exit::Beenden);
    QCOMPARE(files.calls(Step::OpenSource) - before, 1);
    QCOMPARE(f.Listing(), std::string("brief.zlt"));
}

QTEST_MAIN(TestEditCycleRaces)
#include "test_edit_cycle_races.moc"
