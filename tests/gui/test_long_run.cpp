// SPDX-License-Identifier: GPL-3.0-or-later
// The window through a long transform on its one thread: the start button
// counts the percent done while painting and timers go on; input that comes
// during the run is swallowed and never acts after it; Escape or a click on
// the start button cancels with nothing written and nothing said; an end
// asked for during the run cancels it, runs the exit handling and closes the
// window. Assistive technology, which reaches the controls without input
// events, and timers change nothing during the run either.
//
// Runs are made long by a file system whose every read of the source waits
// a little, so a few MiB last long enough and nothing depends on how fast
// the machine is: each test checks what it saw during the run, not how long
// anything took.

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "io/posix_file_system.h"
#include "no_window_left.h"
#include "off_ui_thread.h"
#include "painted_captions.h"
#include "window_fixture.h"
#include "window_texts.h"

using namespace zeltra;
using namespace zeltra::test;

using Road = WindowFixture::Road;

namespace {

const QString ENCRYPT = texts::StartCaption(false);
const QString DECRYPT = texts::StartCaption(true);
const QString CANCEL_TIP = texts::CancelTip();
const std::string OLD_TARGET = "Alter Inhalt";

// The percent that a caption of the running Start button shows; -1 for any
// other caption.
int PercentShown(const QString& caption)
{
    for (int percent = 0; percent <= 100; ++percent) {
        if (caption == texts::RunningCaption(percent)) {
            return percent;
        }
    }
    return -1;
}

// Chunks of the transform; a source of CHUNKS MiB is read in as many reads.
constexpr int CHUNKS = 24;
constexpr std::size_t MIB = 1024 * 1024;

// The real file system; every read waits a little first, and onRead sees
// the window at each one (counted from 1), on the window's thread while the
// run reads on its own.
class SlowFileSystem final : public PosixFileSystem {
public:
    std::error_code OpenSource(const std::string& path, File& file, PathStatus& status) override
    {
        ++opened;
        return PosixFileSystem::OpenSource(path, file, status);
    }

    std::error_code Read(std::FILE* file, unsigned char* buffer, std::size_t n, std::size_t& got) override
    {
        ++reads;
        if (onRead) {
            const int read = reads;
            OffUiThread::OnUiThread(*QCoreApplication::instance(), [&] { onRead(read); });
        }
        std::this_thread::sleep_for(delay);
        return PosixFileSystem::Read(file, buffer, n, got);
    }

    std::function<void(int)> onRead;
    std::chrono::milliseconds delay{10};
    int opened = 0;
    int reads = 0;
};

// Everything a person sets in the window: field texts, ticks, options and
// the masking.
QStringList Snapshot(const Zeltra& window)
{
    QStringList state;
    for (const QLineEdit* field : window.findChildren<QLineEdit*>()) {
        state << field->objectName() + u'=' + field->text() + u'/' + QString::number(field->echoMode());
    }
    for (const QAbstractButton* box : window.findChildren<QAbstractButton*>()) {
        if (box->isCheckable()) {
            state << box->objectName() + u'=' + QString::number(box->isChecked());
        }
    }
    return state;
}

// Input as the toolkit queues it: handed out at the next turn to the event
// loop.
void PostClick(QWidget* widget)
{
    const QPointF local = widget->rect().center();
    const QPointF global = widget->mapToGlobal(local);
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

void PostKey(QWidget* widget, Qt::Key key, const QString& text = {})
{
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

// A click as the window system delivers it: to the window first, at the
// control's place.
void WindowClick(Zeltra& window, QWidget* widget)
{
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(&window, widget->rect().center()));
}

// What was left of the input after the run: the next turns of the loop.
void NextTurns()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void MakeSource(const WindowFixture& f, const QString& name, std::size_t length)
{
    f.Write(name, {});
    std::filesystem::resize_file(f.Native(name), length);
}

// What assistive technology (a screen reader, AT-SPI) may do with a control.
QAccessibleInterface* Accessible(QObject* object)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    if (accessible == nullptr) {
        throw std::runtime_error("no accessible interface");
    }
    return accessible;
}

void DoAction(QObject* object, const QString& action)
{
    QAccessibleActionInterface* actions = Accessible(object)->actionInterface();
    if (actions == nullptr) {
        throw std::runtime_error("no actions");
    }
    actions->doAction(action);
}

// The entry of the menu "Datei" with this caption, as assistive technology
// sees it.
QAccessibleInterface* MenuEntry(const Zeltra& window, const QString& caption)
{
    QAccessibleInterface* menu = Accessible(window.findChild<QMenu*>(QStringLiteral("Datei")));
    for (int i = 0; i < menu->childCount(); ++i) {
        if (menu->child(i)->text(QAccessible::Name) == caption) {
            return menu->child(i);
        }
    }
    throw std::runtime_error("no menu entry");
}

} // namespace

class TestLongRun : public QObject {
    Q_OBJECT

public:
    // Input events, then what assistive technology (a screen reader, AT-SPI)
    // does without them, and a handler a timer calls.
    enum class Input {
        Loeschen,
        Anzeigen,
        DateiLoeschen,
        Typing,
        Drop,
        WindowClick,
        PressWalzenKode,
        PressGeneratorZeit,
        PressLoeschen,
        PressOption,
        PressAnzeigen,
        ToggleDateiLoeschen,
        EditWalze,
        EditKennwort,
        EditZielDatei,
        MenuQuelldatei,
        TimerLoeschen,
    };
    enum class Cancel { Escape, EscapeOnWindow, StartClick, StartOnWindow, SecondStart };
    enum class End { TitleBar, Beenden, Ausschalten };

private slots:
    void cleanup() { VerifyNoWindowLeft(); }
    void captionCountsWhileTheWindowLives();
    void inputDuringTheRunChangesNothing_data();
    void inputDuringTheRunChangesNothing();
    void cancelLeavesNothing_data();
    void cancelLeavesNothing();
    void endDuringTheRun_data();
    void endDuringTheRun();

private:
    // Gives the window the input; delivered is set once it has reached the
    // window (a press's click follows by a timer).
    static void Deliver(Input input, WindowFixture& f, bool& delivered);
};

Q_DECLARE_METATYPE(TestLongRun::Input)
Q_DECLARE_METATYPE(TestLongRun::Cancel)
Q_DECLARE_METATYPE(TestLongRun::End)

// The button counts up in whole percent, each new number painted during the
// run; timers go on meanwhile; the tool tip says how to cancel. Afterwards
// caption and tool tip are as they were.
void TestLongRun::captionCountsWhileTheWindowLives()
{
    SlowFileSystem files;
    WindowFixture f(files);
    MakeSource(f, "gross.bin", CHUNKS * MIB);
    f.Choose(Road::Dialog, f.Path("gross.bin"));
    QAbstractButton* start = f.Button("Start");
    start->setToolTip(QStringLiteral("vorher"));
    PaintedCaptions painted(start);
    int ticks = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    QStringList seen;
    QStringList tips;
    int ticksDuringRun = 0;
    files.onRead = [&](int) {
        seen << start->text();
        tips << start->toolTip();
        ticksDuringRun = ticks;
    };

    f.Click("Start");

    QCOMPARE(seen.size(), CHUNKS + 1); // the last read finds the end
    int previous = -1;
    for (const QString& caption : seen) {
        const int percent = PercentShown(caption);
        QVERIFY2(percent >= 0, qPrintable(caption));
        QVERIFY2(percent >= previous, qPrintable(seen.join(u'|')));
        previous = percent;
    }
    // Whole percent of the bytes done, never ahead: each read sees the
    // chunks before it, of 24 (3 are 12.5 %).
    const std::pair<int, int> known[] = {
        {0, 0}, {1, 4}, {3, 12}, {12, 50}, {23, 95}, {CHUNKS, 100},
    };
    for (const auto& [chunksDone, percent] : known) {
        QCOMPARE(seen.at(chunksDone), texts::RunningCaption(percent));
    }
    for (const QString& tip : tips) {
        QCOMPARE(tip, CANCEL_TIP);
    }
    // Painted during the run, not only before and after it.
    QStringList paintedPercents;
    for (const QString& caption : painted.captions) {
        if (PercentShown(caption) >= 0) {
            paintedPercents << caption;
        }
    }
    paintedPercents.removeDuplicates();
    QVERIFY2(paintedPercents.size() >= 3, qPrintable(painted.captions.join(u'|')));
    QVERIFY2(ticksDuringRun >= 2, qPrintable(QString::number(ticksDuringRun)));
    QCOMPARE(f.StartCaption(), ENCRYPT);
    QCOMPARE(start->toolTip(), QStringLiteral("vorher"));
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(std::filesystem::file_size(f.Native("gross.zlt")), CHUNKS * MIB + 13);
}

// Input that comes during the run acts neither during nor after it: the new
// target stays, and the window is as the run left it. Assistive technology
// reaches the controls without input events: its actions press buttons,
// toggle boxes, edit texts and trigger menu entries directly; they change
// nothing either, nor does a handler that a timer calls. The run goes on to
// its end.
void TestLongRun::inputDuringTheRunChangesNothing_data()
{
    QTest::addColumn<Input>("input");
    QTest::newRow("click on Zieldatei löschen") << Input::Loeschen;
    QTest::newRow("click on Eingaben verbergen") << Input::Anzeigen;
    QTest::newRow("click on Zieldatei auto löschen") << Input::DateiLoeschen;
    QTest::newRow("typing into Kennwort") << Input::Typing;
    QTest::newRow("a file dropped on the source") << Input::Drop;
    QTest::newRow("click on Zieldatei löschen through the window") << Input::WindowClick;
    QTest::newRow("press on Neue Walzenstellung") << Input::PressWalzenKode;
    QTest::newRow("press on Generator Zeit") << Input::PressGeneratorZeit;
    QTest::newRow("press on Zieldatei löschen") << Input::PressLoeschen;
    QTest::newRow("press on the depth 16") << Input::PressOption;
    QTest::newRow("press on Eingaben verbergen") << Input::PressAnzeigen;
    QTest::newRow("toggling Zieldatei auto löschen") << Input::ToggleDateiLoeschen;
    QTest::newRow("new rotor letters entered") << Input::EditWalze;
    QTest::newRow("new key text entered") << Input::EditKennwort;
    QTest::newRow("new target entered") << Input::EditZielDatei;
    QTest::newRow("menu entry Quelldatei") << Input::MenuQuelldatei;
    QTest::newRow("Zieldatei löschen called by a timer") << Input::TimerLoeschen;
}

void TestLongRun::Deliver(Input input, WindowFixture& f, bool& delivered)
{
    const QString press = QAccessibleActionInterface::pressAction();
    // A press clicks a moment later, by a timer.
    const auto pressOn = [&](const char* name) {
        delivered = false;
        QObject::connect(f.Button(name), &QAbstractButton::clicked, [&delivered] { delivered = true; });
        DoAction(f.Button(name), press);
    };
    delivered = true;
    switch (input) {
    case Input::Loeschen: PostClick(f.Button("Loeschen")); return;
    case Input::Anzeigen: PostClick(f.Button("Anzeigen")); return;
    case Input::DateiLoeschen: PostClick(f.Button("DateiLoeschen")); return;
    case Input::Typing: PostKey(f.Field("Kennwort"), Qt::Key_X, QStringLiteral("x")); return;
    case Input::Drop: {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(f.Path("anderes.txt"))});
        f.DropOnSource(data);
        return;
    }
    case Input::WindowClick: WindowClick(f.window(), f.Button("Loeschen")); return;
    case Input::PressWalzenKode: pressOn("WalzenKode"); return;
    case Input::PressGeneratorZeit: pressOn("Generator"); return;
    case Input::PressLoeschen: pressOn("Loeschen"); return;
    case Input::PressOption: pressOn("Option1"); return;
    case Input::PressAnzeigen: pressOn("Anzeigen"); return;
    case Input::ToggleDateiLoeschen:
        DoAction(f.Button("DateiLoeschen"), QAccessibleActionInterface::toggleAction());
        return;
    case Input::EditWalze:
        Accessible(f.Field("Walze"))->editableTextInterface()->replaceText(0, 6, QStringLiteral("QWERTZ"));
        return;
    case Input::EditKennwort:
        Accessible(f.Field("Kennwort"))->setText(QAccessible::Value, QStringLiteral("Ein anderer Schlüssel"));
        return;
    case Input::EditZielDatei:
        Accessible(f.Field("ZielDatei"))->editableTextInterface()->insertText(0, QStringLiteral("/anders"));
        return;
    case Input::MenuQuelldatei:
        f.standIns.fileDialogs.ChooseNext(f.Path("anderes.txt"));
        MenuEntry(f.window(), QStringLiteral("Quelldatei"))->actionInterface()->doAction(press);
        return;
    case Input::TimerLoeschen:
        delivered = false;
        QTimer::singleShot(0, &f.window(), [&f, &delivered] {
            f.window().Loeschen_Click();
            delivered = true;
        });
        return;
    }
}

void TestLongRun::inputDuringTheRunChangesNothing()
{
    QFETCH(Input, input);
    SlowFileSystem files;
    WindowFixture f(files);
    MakeSource(f, "gross.bin", CHUNKS * MIB);
    f.Write("anderes.txt", "Anderes");
    f.Choose(Road::Dialog, f.Path("gross.bin"));
    f.Field("Kennwort")->setFocus();
    const QStringList before = Snapshot(f.window());
    const auto dialogs = f.standIns.fileDialogs.calls.size();
    bool delivered = false;
    files.onRead = [&](int read) {
        if (read == 3) {
            Deliver(input, f, delivered);
        } else if (read == 4) {
            // The run goes on until the input has come.
            QTRY_VERIFY_WITH_TIMEOUT(delivered, 20000);
        }
    };

    f.Click("Start");
    NextTurns();

    QVERIFY(delivered);
    QCOMPARE(files.reads, CHUNKS + 1);
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QVERIFY(f.standIns.messages.asked.isEmpty());
    QCOMPARE(f.standIns.fileDialogs.calls.size(), dialogs);
    QCOMPARE(f.Listing(), std::string("anderes.txt gross.bin gross.zlt"));
    QCOMPARE(std::filesystem::file_size(f.Native("gross.zlt")), CHUNKS * MIB + 13);
    QCOMPARE(Snapshot(f.window()), before);
    QCOMPARE(f.StartCaption(), ENCRYPT);
}

// Escape or a click on the start button stops the run: no target, no
// temporary file, an old target as it was, the caption back, no message.
// Starting again then works as ever.
void TestLongRun::cancelLeavesNothing_data()
{
    QTest::addColumn<Cancel>("cancel");
    QTest::addColumn<bool>("decrypt");
    QTest::addColumn<bool>("oldTarget");
    QTest::newRow("Escape, encrypting") << Cancel::Escape << false << false;
    QTest::newRow("Escape, decrypting over an old target") << Cancel::Escape << true << true;
    QTest::newRow("Escape through the window") << Cancel::EscapeOnWindow << false << true;
    QTest::newRow("click on Start") << Cancel::StartClick << false << false;
    QTest::newRow("click on Start through the window, decrypting") << Cancel::StartOnWindow << true << false;
    QTest::newRow("Start again while running") << Cancel::SecondStart << false << true;
}

void TestLongRun::cancelLeavesNothing()
{
    QFETCH(Cancel, cancel);
    QFETCH(bool, decrypt);
    QFETCH(bool, oldTarget);
    SlowFileSystem files;
    WindowFixture f(files);
    const QString source = decrypt ? "gross.zlt" : "gross.bin";
    const QString target = decrypt ? "gross.txt" : "gross.zlt";
    if (decrypt) {
        f.WriteEncrypted(source, std::string(CHUNKS * MIB, 'z'), "gross.txt");
    } else {
        MakeSource(f, source, CHUNKS * MIB);
    }
    if (oldTarget) {
        f.Write(target, OLD_TARGET);
        f.standIns.messages.answers.push_back(Answer::Yes);
    }
    f.Choose(Road::Dialog, f.Path(source));
    const QString caption = f.StartCaption();
    QCOMPARE(caption, decrypt ? DECRYPT : ENCRYPT);
    const std::string listing = f.Listing();
    int readsAtCancel = 0;
    files.onRead = [&](int read) {
        if (read != 3) {
            return;
        }
        readsAtCancel = read;
        switch (cancel) {
        case Cancel::Escape: PostKey(f.Button("Start"), Qt::Key_Escape); break;
        case Cancel::EscapeOnWindow: QTest::keyClick(f.window().windowHandle(), Qt::Key_Escape); break;
        case Cancel::StartClick: PostClick(f.Button("Start")); break;
        case Cancel::StartOnWindow: WindowClick(f.window(), f.Button("Start")); break;
        case Cancel::SecondStart: f.window().Start_Click(); break;
        }
    };

    f.Click("Start");
    NextTurns();

    QVERIFY2(files.reads < CHUNKS, qPrintable(QString::number(files.reads)));
    QVERIFY(readsAtCancel > 0);
    QCOMPARE(files.opened, 1);
    QCOMPARE(f.Listing(), listing);
    if (oldTarget) {
        QCOMPARE(f.Read(target), OLD_TARGET);
        QCOMPARE(f.standIns.messages.asked.size(), 1);
    }
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.StartCaption(), caption);
    QVERIFY(f.Button("Start")->toolTip() != CANCEL_TIP);
    QVERIFY(f.standIns.shell.opened.isEmpty());
    QVERIFY(f.window().isVisible());

    files.onRead = {};
    files.delay = std::chrono::milliseconds(0);
    f.standIns.messages.answers.push_back(Answer::Yes);
    f.Click("Start");
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(std::filesystem::file_size(f.Native(target)), decrypt ? CHUNKS * MIB : CHUNKS * MIB + 13);
}

// The title bar, "Beenden" and "Ausschalten" during the run cancel it; the
// exit handling follows (here it removes a file decrypted earlier, as
// "Zieldatei auto löschen" asks) and the window closes. Nothing of the run
// is left.
void TestLongRun::endDuringTheRun_data()
{
    QTest::addColumn<End>("end");
    QTest::newRow("title bar") << End::TitleBar;
    QTest::newRow("Beenden") << End::Beenden;
    QTest::newRow("Ausschalten") << End::Ausschalten;
}

void TestLongRun::endDuringTheRun()
{
    QFETCH(End, end);
    SlowFileSystem files;
    WindowFixture f(files);
    f.WriteEncrypted("brief.zlt", "Geheim.", "brief.txt");
    f.Choose(Road::Dialog, f.Path("brief.zlt"));
    f.Click("Start");
    QVERIFY(f.Exists("brief.txt"));
    QVERIFY(f.AutoDelete());
    MakeSource(f, "gross.bin", CHUNKS * MIB);
    f.Choose(Road::Dialog, f.Path("gross.bin"));
    files.reads = 0;
    files.onRead = [&](int read) {
        if (read != 3) {
            return;
        }
        switch (end) {
        case End::TitleBar: QCoreApplication::postEvent(f.window().windowHandle(), new QCloseEvent); break;
        case End::Beenden: f.Trigger("Beenden"); break;
        case End::Ausschalten: PostClick(f.Button("Beenden2")); break;
        }
    };

    f.Click("Start");
    NextTurns();

    QVERIFY2(files.reads < CHUNKS, qPrintable(QString::number(files.reads)));
    QVERIFY(!f.window().isVisible());
    QCOMPARE(f.Listing(), std::string("brief.zlt gross.bin"));
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.StartCaption(), ENCRYPT);
}

QTEST_MAIN(TestLongRun)
#include "test_long_run.moc"
