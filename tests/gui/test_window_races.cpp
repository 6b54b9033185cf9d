// SPDX-License-Identifier: GPL-3.0-or-later
// The window when the world changes during a run: the file layer's hooks
// act right before the final sync or right before the naming. A file that
// appears under the target name is asked about then, and Nein keeps it; a
// file agreed to be replaced and changed since is asked about again; a
// source changed during the run, or a folder swapped for a link, gets
// nothing written where it should not be; an end requested during the
// final sync leaves no target, one after the naming the whole result. A
// message box that opens during the run takes its input. Files deleted on
// purpose have their folder synced.

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <sys/file.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "failing_file_system.h"
#include "modal_driver.h"
#include "no_window_left.h"
#include "off_ui_thread.h"
#include "qt_message_boxes.h"
#include "temp_dir.h"
#include "termination_signals.h"
#include "transform/file_transform.h"
#include "window_fixture.h"
#include "window_texts.h"

using namespace zeltra;
using namespace zeltra::test;

using Road = WindowFixture::Road;
using Step = FailingFileSystem::Step;
namespace fs = std::filesystem;

namespace {

// A hook of the file layer that looks at or acts on the window, run on the
// window's thread while the run works on its own (a signal raised there is
// one the window hears).
std::function<void()> OnWindowThread(WindowFixture& f, std::function<void()> hook)
{
    return [&f, hook = std::move(hook)] { OffUiThread::OnUiThread(f.window(), hook); };
}

const std::string APPEARED = "Ein Brief, gespeichert während des Laufs.";
const std::string PLAIN = "Der Brief, wie er geschrieben wurde.";

// The real file system, except that the final sync of a result and the
// sync of its folder, the steps that wait for a slow disk, wait until the
// test releases them.
class HeldSyncFileSystem final : public PosixFileSystem {
public:
    using PosixFileSystem::SyncFolder;

    explicit HeldSyncFileSystem(Step held) : held_(held) {}

    std::error_code Sync(std::FILE* file) override
    {
        Hold(Step::Sync);
        return PosixFileSystem::Sync(file);
    }

    std::error_code SyncFolder(const Descriptor& folder) override
    {
        Hold(Step::SyncFolder);
        return PosixFileSystem::SyncFolder(folder);
    }

    // Whether the held step has been reached and waits.
    bool Waiting()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return waiting_;
    }

    void Release()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    // The held step waits again from its next call on.
    void HoldAgain()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        released_ = false;
    }

private:
    void Hold(Step step)
    {
        if (step != held_) {
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        waiting_ = true;
        // Bounded, so that a window whose event loop waits for the step
        // (and so never releases it) fails its test instead of hanging.
        changed_.wait_for(lock, std::chrono::seconds(30), [&] { return released_; });
        waiting_ = false;
    }

    const Step held_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool waiting_ = false;
    bool released_ = false;
};

// What was left of the input after the run: the next turns of the loop.
void NextTurns()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace

class TestWindowRaces : public QObject {
    Q_OBJECT

public:
    enum class End { CloseEvent, TerminationSignal };
    // What cancels a run in windowAnswersWhileTheDiskSyncs.
    enum class Gesture { Escape, StartClick, TitleBar, SessionEnd };
    // What waits for the disk in windowAnswersWhileTheExitOrADeletionSyncs.
    enum class Work { Reencryption, Deletion, DeletionThenTitleBar };

private slots:
    void cleanup() { VerifyNoWindowLeft(); }
    void targetAppearingIsAskedAboutAtTheNaming_data();
    void targetAppearingIsAskedAboutAtTheNaming();
    void agreedFileChangedMeanwhileIsAskedAgain();
    void sourceChangedDuringTheRunFails();
    void folderSwappedForALinkGetsNothing();
    void messageBoxDuringTheRunTakesItsInput_data();
    void messageBoxDuringTheRunTakesItsInput();
    void deletesOnPurposeSyncTheFolder();
    void leftoversGoSilently();
    // Last: a termination signal tells the application to end, which ends
    // every event loop started after it at once (a message box's too).
    void endRequestAtTheEndOfTheRun_data();
    void endRequestAtTheEndOfTheRun();
    void windowAnswersWhileTheDiskSyncs_data();
    void windowAnswersWhileTheDiskSyncs();
    void windowAnswersWhileTheExitOrADeletionSyncs_data();
    void windowAnswersWhileTheExitOrADeletionSyncs();
};

Q_DECLARE_METATYPE(TestWindowRaces::End)
Q_DECLARE_METATYPE(TestWindowRaces::Gesture)
Q_DECLARE_METATYPE(TestWindowRaces::Work)
Q_DECLARE_METATYPE(Step)

// Saved right before the final sync or right before the naming: the
// question comes then, during the run; Nein keeps the new file and says
// nothing more, Ja replaces it.
void TestWindowRaces::targetAppearingIsAskedAboutAtTheNaming_data()
{
    QTest::addColumn<Step>("when");
    QTest::addColumn<bool>("yes");
    QTest::newRow("before the final sync, Nein") << Step::Sync << false;
    QTest::newRow("before the final sync, Ja") << Step::Sync << true;
    QTest::newRow("before the naming, Nein") << Step::Rename << false;
    QTest::newRow("before the naming, Ja") << Step::Rename << true;
}

void TestWindowRaces::targetAppearingIsAskedAboutAtTheNaming()
{
    QFETCH(Step, when);
    QFETCH(bool, yes);
    FailingFileSystem files;
    WindowFixture f(files);
    f.WriteEncrypted("brief.zlt", PLAIN);
    f.Choose(Road::Dialog, f.Path("brief.zlt"));
    QString captionWhenAsked;
    files.Before(when, OnWindowThread(f, [&] {
                     f.Write("brief.txt", APPEARED);
                     captionWhenAsked = f.StartCaption();
                 }));
    f.standIns.messages.answers.enqueue(yes ? Answer::Yes : Answer::No);

    f.Click("Start");

    QCOMPARE(captionWhenAsked, texts::RunningCaption(100));
    QCOMPARE(f.standIns.messages.asked.size(), 1);
    QCOMPARE(f.standIns.messages.asked.front().text,
             texts::ReplaceQuestion(f.Native("brief.txt"), f.Native("brief.zlt"), true));
    QCOMPARE(f.standIns.messages.asked.front().defaultAnswer, Answer::No);
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.Listing(), std::string("brief.txt brief.zlt"));
    QCOMPARE(f.Read("brief.txt"), yes ? PLAIN : APPEARED);
    QCOMPARE(f.standIns.shell.opened.isEmpty(), !yes);
    QCOMPARE(f.StartCaption(), texts::StartCaption(true));
}

// Ja at the start holds for the file that was there: edited during the run,
// it is asked about again, and Nein keeps the edit.
void TestWindowRaces::agreedFileChangedMeanwhileIsAskedAgain()
{
    FailingFileSystem files;
    WindowFixture f(files);
    f.WriteEncrypted("brief.zlt", PLAIN);
    f.Write("brief.txt", "Der alte Brief.");
    f.Choose(Road::Dialog, f.Path("brief.zlt"));
    files.Before(Step::Sync, [&] { f.Write("brief.txt", "Der neu bearbeitete Brief."); });
    f.standIns.messages.answers.enqueue(Answer::Yes);
    f.standIns.messages.answers.enqueue(Answer::No);

    f.Click("Start");

    QCOMPARE(f.standIns.messages.asked.size(), 2);
    QCOMPARE(f.standIns.messages.asked.back().text,
             texts::ReplaceQuestion(f.Native("brief.txt"), f.Native("brief.zlt"), true));
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.Read("brief.txt"), std::string("Der neu bearbeitete Brief."));
    QCOMPARE(f.Listing(), std::string("brief.txt brief.zlt"));
}

// A source edited in place during the run (same length): no target, and
// the message says why.
void TestWindowRaces::sourceChangedDuringTheRunFails()
{
    FailingFileSystem files;
    WindowFixture f(files);
    f.Write("brief.txt", PLAIN);
    fs::last_write_time(f.Native("brief.txt"), fs::file_time_type::clock::now() - std::chrono::hours(24 * 1000));
    f.Choose(Road::Dialog, f.Path("brief.txt"));
    std::string edited = PLAIN;
    edited[0] = 'd';
    files.Before(Step::Sync, [&] { f.Write("brief.txt", edited); });

    f.Click("Start");

    QCOMPARE(f.standIns.messages.shown.size(), 1);
    QCOMPARE(f.standIns.messages.shown.front().text,
             QStringLiteral("Die Quelldatei „%1“ wurde während der Schlüsselung verändert. Es wurde keine Zieldatei "
                            "angelegt; eine vorhandene Datei blieb unverändert. Starten Sie die Schlüsselung erneut, "
                            "wenn die Datei fertig ist.")
                 .arg(f.Path("brief.txt")));
    QCOMPARE(f.Listing(), std::string("brief.txt"));
}

// The target's folder swapped for a link during the run: the result goes
// into the folder that was named, the other folder gets nothing.
void TestWindowRaces::folderSwappedForALinkGetsNothing()
{
    FailingFileSystem files;
    WindowFixture f(files);
    QVERIFY(QDir().mkdir(f.Path("ordner")));
    QVERIFY(QDir().mkdir(f.Path("geschuetzt")));
    f.Write("geschuetzt/brief.zlt", "gehört einem anderen");
    f.Write("brief.txt", PLAIN);
    f.Choose(Road::Dialog, f.Path("brief.txt"));
    f.Field("ZielDatei")->setText(f.Path("ordner/brief.zlt"));
    files.Before(Step::Sync, [&] {
        fs::rename(f.Native("ordner"), f.Native("ordner.alt"));
        fs::create_directory_symlink(f.Native("geschuetzt"), f.Native("ordner"));
    });

    f.Click("Start");

    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.Read("geschuetzt/brief.zlt"), std::string("gehört einem anderen"));
    QCOMPARE(TempDir::ListingOf(f.Native("geschuetzt")), std::string("brief.zlt"));
    QCOMPARE(fs::file_size(f.Native("ordner.alt/brief.zlt")), PLAIN.size() + 13);
}

// An end requested while the result is synced (the title bar, a termination
// signal) stops the run before the result has a name; one that comes after
// the naming leaves the whole result. The window ends either way.
void TestWindowRaces::endRequestAtTheEndOfTheRun_data()
{
    QTest::addColumn<End>("end");
    QTest::addColumn<Step>("when");
    QTest::addColumn<bool>("named");
    QTest::newRow("title bar during the final sync") << End::CloseEvent << Step::Sync << false;
    QTest::newRow("title bar after the naming") << End::CloseEvent << Step::SyncFolder << true;
    QTest::newRow("SIGTERM during the final sync") << End::TerminationSignal << Step::Sync << false;
    QTest::newRow("SIGTERM after the naming") << End::TerminationSignal << Step::SyncFolder << true;
}

void TestWindowRaces::endRequestAtTheEndOfTheRun()
{
    QFETCH(End, end);
    QFETCH(Step, when);
    QFETCH(bool, named);
    FailingFileSystem files;
    WindowFixture f(files);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::Received, &f.window(), &Zeltra::EndOfSession);
    f.Write("brief.txt", PLAIN);
    f.Choose(Road::Dialog, f.Path("brief.txt"));
    files.Before(when, OnWindowThread(f, [&] {
                     if (end == End::CloseEvent) {
                         QCoreApplication::postEvent(f.window().windowHandle(), new QCloseEvent);
                     } else {
                         ::raise(SIGTERM);
                     }
                 }));

    f.Click("Start");
    NextTurns();

    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.Listing(), named ? std::string("brief.txt brief.zlt") : std::string("brief.txt"));
    if (named) {
        QCOMPARE(fs::file_size(f.Native("brief.zlt")), PLAIN.size() + 13);
    }
    if (end == End::CloseEvent) {
        QVERIFY(!f.window().isVisible());
    }
}

// A box that opens while a run works (a question asked at the naming, the
// notice that a decrypted file could not be opened) answers to Return and
// to clicks as ever; only the main window's controls are deaf meanwhile.
void TestWindowRaces::messageBoxDuringTheRunTakesItsInput_data()
{
    QTest::addColumn<bool>("click");
    QTest::newRow("Return") << false;
    QTest::newRow("a click on Nein") << true;
}

void TestWindowRaces::messageBoxDuringTheRunTakesItsInput()
{
    QFETCH(bool, click);
    FailingFileSystem files;
    WindowFixture f(files);
    f.Write("brief.txt", PLAIN);
    f.Choose(Road::Dialog, f.Path("brief.txt"));
    f.window().activateWindow();
    QtMessageBoxes boxes;
    Answer answer = Answer::Cancel;
    bool running = false;
    ModalDriver driver;
    driver.Then<QMessageBox>([click](QMessageBox* box) {
        if (click) {
            const QAbstractButton* nein = box->button(QMessageBox::No);
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              nein->mapTo(box, nein->rect().center()));
        } else {
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        }
        return true;
    });
    // A box that does not take its input is closed after a while, so that
    // the test fails instead of waiting.
    QObject guard;
    QTimer::singleShot(10000, &guard, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->done(QMessageBox::Cancel);
        }
    });
    files.Before(Step::Sync, OnWindowThread(f, [&] {
                     running = f.StartCaption() == texts::RunningCaption(100);
                     answer = boxes.Ask(QStringLiteral("Eine Frage während des Laufs?"), QuestionButtons::YesNoCancel,
                                        Answer::Yes, Answer::Cancel, QStringLiteral("Zeltra"));
                 }));

    f.Click("Start");

    QVERIFY(running);
    QVERIFY(driver.Done());
    QCOMPARE(answer, click ? Answer::No : Answer::Yes);
    QCOMPARE(f.Listing(), std::string("brief.txt brief.zlt"));
}

// A file deleted on purpose ("Zieldatei löschen", the automatic delete at
// the end) has its folder synced, so that it stays deleted after a power
// cut.
void TestWindowRaces::deletesOnPurposeSyncTheFolder()
{
    FailingFileSystem files;
    {
        WindowFixture f(files);
        f.WriteEncrypted("brief.zlt", PLAIN);
        f.Choose(Road::Dialog, f.Path("brief.zlt"));
        f.Click("Start");
        QVERIFY(f.Exists("brief.txt"));
        const int syncs = files.calls(Step::SyncFolder);
        f.Click("Loeschen");
        QVERIFY(!f.Exists("brief.txt"));
        QCOMPARE(files.calls(Step::SyncFolder), syncs + 1);

        f.Click("Start");
        QVERIFY(f.Exists("brief.txt"));
        QVERIFY(f.AutoDelete());
        const int beforeEnd = files.calls(Step::SyncFolder);
        f.End(WindowFixture::Exit::Beenden);
        QVERIFY(!f.Exists("brief.txt"));
        QCOMPARE(files.calls(Step::SyncFolder), beforeEnd + 1);
    }
}

// Leftovers of killed runs in the target's folder go before the run writes,
// without a word; a live run's file stays.
void TestWindowRaces::leftoversGoSilently()
{
    FailingFileSystem files;
    files.ShiftClock(LEFTOVER_AGE + std::chrono::seconds(50));
    WindowFixture f(files);
    f.Write("brief.txt", PLAIN);
    f.Write(".zeltra-abgebroc.tmp", "halb verschlüsselt");
    f.Write(".zeltra-lebendig.tmp", "wird geschrieben");
    QFile live(f.Path(".zeltra-lebendig.tmp"));
    QVERIFY(live.open(QIODevice::ReadOnly));
    QCOMPARE(::flock(live.handle(), LOCK_EX), 0);
    f.Choose(Road::Dialog, f.Path("brief.txt"));

    f.Click("Start");

    QVERIFY(f.standIns.messages.shown.isEmpty());
    QVERIFY(f.standIns.messages.asked.isEmpty());
    QCOMPARE(f.Listing(), std::string(".zeltra-lebendig.tmp brief.txt brief.zlt"));
}

// While the final sync or the folder's sync waits for the disk, the
// window's event loop turns: a timer fires, Escape, a click on Start and
// the title bar or the end of the session are heard, and the caption says
// at once that the run stops or that the program ends. A cancel during the final sync leaves nothing;
// after the naming the decrypted result stays, unopened, and a notice says
// so (an end says nothing). The caption comes back, or the window closes,
// once the sync is released.
void TestWindowRaces::windowAnswersWhileTheDiskSyncs_data()
{
    QTest::addColumn<Step>("held");
    QTest::addColumn<Gesture>("gesture");
    const std::pair<const char*, Step> steps[] = {{"the final sync", Step::Sync},
                                                  {"the folder's sync, after the naming", Step::SyncFolder}};
    const std::pair<const char*, Gesture> gestures[] = {{"Escape", Gesture::Escape},
                                                        {"a click on Start", Gesture::StartClick},
                                                        {"the title bar", Gesture::TitleBar},
                                                        {"the end of the session", Gesture::SessionEnd}};
    for (const auto& [stepName, step] : steps) {
        for (const auto& [gestureName, gesture] : gestures) {
            QTest::addRow("%s, %s", stepName, gestureName) << step << gesture;
        }
    }
}

void TestWindowRaces::windowAnswersWhileTheDiskSyncs()
{
    QFETCH(Step, held);
    QFETCH(Gesture, gesture);
    const bool named = held == Step::SyncFolder;
    const bool ends = gesture == Gesture::TitleBar || gesture == Gesture::SessionEnd;
    HeldSyncFileSystem files(held);
    WindowFixture f(files);
    f.WriteEncrypted("brief.zlt", PLAIN);
    f.Choose(Road::Dialog, f.Path("brief.zlt"));
    // So that what the run left is seen after an end too.
    f.Click("DateiLoeschen");
    QVERIFY(!f.AutoDelete());
    const QString caption = f.StartCaption();
    int ticks = 0;
    int ticksWhenHeld = -1;
    QString captionWhileHeld;
    QString captionAfterGesture;
    bool waitingAfterGesture = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (ticksWhenHeld >= 0 || !files.Waiting()) {
            return;
        }
        ticksWhenHeld = ticks;
        // Two more ticks while the step still waits, then the gesture, and
        // two more ticks before the step goes on.
        QTimer::singleShot(0, &timer, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(ticks >= ticksWhenHeld + 2, 20000);
            QVERIFY(files.Waiting());
            captionWhileHeld = f.StartCaption();
            switch (gesture) {
            case Gesture::Escape: QTest::keyClick(f.window().windowHandle(), Qt::Key_Escape); break;
            case Gesture::StartClick: f.Click("Start"); break;
            case Gesture::TitleBar: f.End(WindowFixture::Exit::TitleBar); break;
            // What a termination signal leads to; the application's end
            // then follows by itself.
            case Gesture::SessionEnd: f.window().EndOfSession(); break;
            }
            const int ticksAtGesture = ticks;
            QTRY_VERIFY_WITH_TIMEOUT(ticks >= ticksAtGesture + 2, 20000);
            captionAfterGesture = f.StartCaption();
            waitingAfterGesture = files.Waiting();
            files.Release();
        });
    });
    timer.start();

    f.Click("Start");
    NextTurns();

    QVERIFY(ticksWhenHeld >= 0);
    QCOMPARE(captionWhileHeld, texts::RunningCaption(100));
    QVERIFY(waitingAfterGesture);
    QCOMPARE(captionAfterGesture, ends ? texts::EndingCaption() : texts::CancellingCaption());
    QCOMPARE(f.window().isVisible(), gesture != Gesture::TitleBar);
    QCOMPARE(f.StartCaption(), caption);
    QCOMPARE(f.Listing(), named ? std::string("brief.txt brief.zlt") : std::string("brief.zlt"));
    if (named) {
        QCOMPARE(f.Read("brief.txt"), PLAIN);
    }
    QVERIFY(f.standIns.shell.opened.isEmpty());
    QVERIFY(f.standIns.messages.asked.isEmpty());
    if (named && !ends) {
        QCOMPARE(f.standIns.messages.shown.size(), 1);
        QCOMPARE(f.standIns.messages.shown.front().text, texts::CancelledAfterNamingNotice(f.Native("brief.txt")));
    } else {
        QVERIFY(f.standIns.messages.shown.isEmpty());
    }
}

// While the exit's re-encryption of a changed decrypted file waits for its
// final sync, or „Zieldatei löschen“ for the sync of the file's folder, the
// window's event loop turns: a timer fires, and a key typed into Kennwort
// is heard and swallowed. The work completes once the sync is released;
// the window closes after the re-encryption, and after a deletion during
// which its title bar was pressed.
void TestWindowRaces::windowAnswersWhileTheExitOrADeletionSyncs_data()
{
    QTest::addColumn<Work>("work");
    QTest::newRow("the exit's re-encryption") << Work::Reencryption;
    QTest::newRow("Zieldatei löschen") << Work::Deletion;
    QTest::newRow("Zieldatei löschen, the title bar meanwhile") << Work::DeletionThenTitleBar;
}

void TestWindowRaces::windowAnswersWhileTheExitOrADeletionSyncs()
{
    QFETCH(Work, work);
    const bool reencrypting = work == Work::Reencryption;
    const std::string changed = PLAIN + " Mit einem Nachsatz.";
    HeldSyncFileSystem files(reencrypting ? Step::Sync : Step::SyncFolder);
    files.Release(); // the decryption goes as ever
    WindowFixture f(files);
    f.WriteEncrypted("brief.zlt", PLAIN);
    f.Choose(Road::Dialog, f.Path("brief.zlt"));
    f.Click("Start");
    QCOMPARE(f.Read("brief.txt"), PLAIN);
    if (reencrypting) {
        f.Write("brief.txt", changed);
        f.standIns.messages.answers.enqueue(Answer::Yes);
    }
    const QString key = f.Text("Kennwort");
    files.HoldAgain();
    int ticks = 0;
    int ticksWhenHeld = -1;
    QString keyAfterTyping;
    bool visibleAfterEnd = true;
    bool waitingAfterGestures = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (ticksWhenHeld >= 0 || !files.Waiting()) {
            return;
        }
        ticksWhenHeld = ticks;
        QTimer::singleShot(0, &timer, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(ticks >= ticksWhenHeld + 2, 20000);
            QTest::keyClick(f.Field("Kennwort"), Qt::Key_X);
            keyAfterTyping = f.Text("Kennwort");
            if (work == Work::DeletionThenTitleBar) {
                f.End(WindowFixture::Exit::TitleBar);
                visibleAfterEnd = f.window().isVisible();
            }
            waitingAfterGestures = files.Waiting();
            files.Release();
        });
    });
    timer.start();

    if (reencrypting) {
        f.End(WindowFixture::Exit::Beenden);
    } else {
        f.Click("Loeschen");
    }
    NextTurns();

    QVERIFY(ticksWhenHeld >= 0);
    QVERIFY(waitingAfterGestures);
    QVERIFY(visibleAfterEnd);
    QCOMPARE(keyAfterTyping, key);
    QCOMPARE(f.Text("Kennwort"), key);
    QCOMPARE(f.Listing(), std::string("brief.zlt"));
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.standIns.messages.asked.size(), reencrypting ? 1 : 0);
    QCOMPARE(f.window().isVisible(), work == Work::Deletion);
    if (reencrypting) {
        QCOMPARE(fs::file_size(f.Native("brief.zlt")), changed.size() + 13);
        const TempDir out;
        QVERIFY(TransformFile(f.Native("brief.zlt"), out / "klar", WindowFixture::DefaultKey()).ok());
        QCOMPARE(ReadFile(out / "klar"), changed);
    }
}

QTEST_MAIN(TestWindowRaces)
#include "test_window_races.moc"
