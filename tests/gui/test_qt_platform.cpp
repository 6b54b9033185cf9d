// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt forms of the platform seams, run for real on the offscreen
// platform: Qt's file dialog as the request describes it, Qt's message box,
// and the desktop's open request (a stand-in opener first on PATH). Modal windows are answered by a driver
// that presses their real buttons.

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

#include "dialog_actions.h"
#include "file_dialog.h"
#include "modal_driver.h"
#include "no_window_left.h"
#include "qt_message_boxes.h"
#include "qt_shell.h"
#include "qt_system_file_dialog.h"
#include "shell_open.h"
#include "transform/file_transform.h"
#include "window_fixture.h"

using namespace zeltra;
using namespace zeltra::test;
using namespace zeltra::OpenFileNameFlags;

namespace {

const QChar NUL(0);

// A file for which the stand-in opener fails without a word.
const QString MARKER = QStringLiteral("merker.txt");

// What a file dialog showed when it opened.
struct Seen {
    QString title;
    QString folder;
    QStringList nameFilters;
    QString selectedNameFilter;
    QString defaultSuffix;
    QString typedName;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    bool confirmsOverwrite = false;
    QWidget* owner = nullptr;
    bool modal = false;
};

Seen Observe(QFileDialog* dialog)
{
    Seen seen;
    seen.title = dialog->windowTitle();
    seen.folder = dialog->directory().absolutePath();
    seen.nameFilters = dialog->nameFilters();
    seen.selectedNameFilter = dialog->selectedNameFilter();
    seen.defaultSuffix = dialog->defaultSuffix();
    seen.typedName = TypedName(dialog);
    seen.fileMode = dialog->fileMode();
    seen.acceptMode = dialog->acceptMode();
    seen.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    seen.owner = dialog->parentWidget();
    seen.modal = dialog->isModal();
    return seen;
}

// The request as the file dialog object builds it for the given values.
FileDialogRequest Request(std::int32_t flags, const QString& folder, const QString& fileName = QString())
{
    FileDialogRequest request;
    request.lpstrFilter = QStringLiteral("Alle Dateien") + NUL + QStringLiteral("*.*") + NUL + NUL;
    request.lpstrFile = fileName + QString(512 - fileName.size(), NUL);
    request.nMaxFile = 512;
    request.lpstrInitialDir = folder + NUL;
    request.lpstrTitle = QStringLiteral("Titel") + NUL;
    request.Flags = flags;
    request.lpstrDefExt = QString(NUL);
    return request;
}

QString UpToNul(const QString& buffer)
{
    return buffer.left(buffer.indexOf(NUL));
}

} // namespace

Q_DECLARE_METATYPE(zeltra::MessageStyle)
Q_DECLARE_METATYPE(zeltra::QuestionButtons)
Q_DECLARE_METATYPE(zeltra::Answer)

class TestQtPlatform : public QObject {
    Q_OBJECT

private slots:
    void init();

    void dialogShowsTheRequest();
    void flagsMapToQt_data();
    void flagsMapToQt();
    void namePatterns_data();
    void namePatterns();
    void cancelChoosesNothing();
    void pathMustExist_data();
    void pathMustExist();
    void overwriteIsAskedOnlyWhenRequested_data();
    void overwriteIsAskedOnlyWhenRequested();
    void pathLongerThanTheBuffer();
    void fileDialogObjectWithQtDialog();
    void messageBox_data();
    void messageBox();
    void question_data();
    void question();
    void shellOpensThroughTheDesktop_data();
    void shellOpensThroughTheDesktop();
    void shellDoesNotWaitForTheOpener();
    void windowSaysWhenTheDesktopCannotOpen_data();
    void windowSaysWhenTheDesktopCannotOpen();
    void shellOpensRelativeNamesFromTheCurrentFolder();
    void shellOpenVerbs_data();
    void shellOpenVerbs();
    void cleanup();

private:
    void InstallOpener(const QString& exit);
    bool OpenersEnded() const;
    void AwaitOpenersHeard();
    static void InstallPath(const QString& path);
    QStringList OpenerRequests() const;
    QString Address(const QString& name) const;

    std::unique_ptr<QTemporaryDir> folder_;
    QString Path(const QString& name) const { return folder_->filePath(name); }
    const QString savedPath_ = qEnvironmentVariable("PATH");
};

void TestQtPlatform::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    for (const char* name : {"brief.txt", "daten.zlt", "anders.zlt", "liesmich"}) {
        QFile file(Path(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Inhalt");
    }
}

void TestQtPlatform::dialogShowsTheRequest()
{
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    FileDialogRequest request = Request(6145, folder_->path(), QStringLiteral("brief.txt"));
    request.hwndOwner = static_cast<std::int32_t>(owner.winId());
    request.lpstrTitle = QStringLiteral("Zeltra - Quelldatei öffnen") + NUL;
    request.lpstrFilter =
        QStringLiteral("Text-Dateien%1*.txt%1Zeltra-Dateien%1*.zlt%1Alle Dateien%1*.*%1%1%1").arg(NUL);
    request.lpstrDefExt = QStringLiteral("TXT") + NUL;

    Seen seen;
    ModalDriver driver;
    driver.Then<QFileDialog>([&](QFileDialog* dialog) {
        seen = Observe(dialog);
        return TypeAndAccept(dialog, Path("brief.txt"));
    });
    QtSystemFileDialog system;
    QVERIFY(system.GetOpenFileName(request));
    QVERIFY(driver.Done());

    QCOMPARE(seen.title, QStringLiteral("Zeltra - Quelldatei öffnen"));
    QCOMPARE(seen.folder, QDir(folder_->path()).absolutePath());
    QCOMPARE(seen.nameFilters, QStringList({"Text-Dateien (*.txt)", "Zeltra-Dateien (*.zlt)", "Alle Dateien (*)"}));
    // The descriptions are shown as written, without their patterns.
    QCOMPARE(seen.selectedNameFilter, QStringLiteral("Text-Dateien"));
    QCOMPARE(seen.defaultSuffix, QStringLiteral("TXT"));
    QCOMPARE(seen.typedName, QStringLiteral("brief.txt"));
    QCOMPARE(seen.acceptMode, QFileDialog::AcceptOpen);
    QCOMPARE(seen.owner, &owner);
    QVERIFY(seen.modal);

    QCOMPARE(request.lpstrFile.size(), 512);
    QCOMPARE(UpToNul(request.lpstrFile), QDir::toNativeSeparators(Path("brief.txt")));
}

void TestQtPlatform::flagsMapToQt_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QFileDialog::FileMode>("fileMode");
    QTest::addColumn<bool>("confirmsOverwrite");
    QTest::newRow("open default 6145") << 6145 << false << QFileDialog::ExistingFile << false;
    QTest::newRow("save with 6145") << 6145 << true << QFileDialog::ExistingFile << false;
    QTest::newRow("save default 2054") << 2054 << true << QFileDialog::AnyFile << true;
    QTest::newRow("save without the question")
        << (OFN_PATHMUSTEXIST | OFN_HIDEREADONLY) << true << QFileDialog::AnyFile << false;
    QTest::newRow("open with no flags") << 0 << false << QFileDialog::AnyFile << false;
}

void TestQtPlatform::flagsMapToQt()
{
    QFETCH(int, flags);
    QFETCH(bool, save);
    QFETCH(QFileDialog::FileMode, fileMode);
    QFETCH(bool, confirmsOverwrite);
    FileDialogRequest request = Request(flags, folder_->path());
    Seen seen;
    ModalDriver driver;
    driver.Then<QFileDialog>([&](QFileDialog* dialog) {
        seen = Observe(dialog);
        return Cancel(dialog);
    });
    QtSystemFileDialog system;
    QVERIFY(!(save ? system.GetSaveFileName(request) : system.GetOpenFileName(request)));
    QVERIFY(driver.Done());
    QCOMPARE(seen.fileMode, fileMode);
    QCOMPARE(seen.acceptMode, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    QCOMPARE(seen.confirmsOverwrite && save, confirmsOverwrite);
    QCOMPARE(seen.owner, nullptr);
}

void TestQtPlatform::namePatterns_data()
{
    QTest::addColumn<QString>("list"); // "|" stands for NUL
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("selected");
    QTest::newRow("every file") << "Alle Dateien|*.*|||" << QStringList{"Alle Dateien (*)"} << "Alle Dateien";
    QTest::newRow("several patterns") << "Office|*.doc;*.xls|Alle|*.*|||"
                                      << QStringList{"Office (*.doc *.xls)", "Alle (*)"} << "Office";
    QTest::newRow("the list ends at an empty text") << "Eins|*.1||Zwei|*.2||" << QStringList{"Eins (*.1)"} << "Eins";
}

void TestQtPlatform::namePatterns()
{
    QFETCH(QString, list);
    QFETCH(QStringList, expected);
    QFETCH(QString, selected);
    FileDialogRequest request = Request(6145, folder_->path());
    request.lpstrFilter = list.replace(u'|', NUL);
    Seen seen;
    ModalDriver driver;
    driver.Then<QFileDialog>([&](QFileDialog* dialog) {
        seen = Observe(dialog);
        return Cancel(dialog);
    });
    QtSystemFileDialog().GetOpenFileName(request);
    QVERIFY(driver.Done());
    QCOMPARE(seen.nameFilters, expected);
    QCOMPARE(seen.selectedNameFilter, selected);
}

void TestQtPlatform::cancelChoosesNothing()
{
    FileDialogRequest request = Request(2054, folder_->path(), QStringLiteral("vorschlag.zlt"));
    const QString before = request.lpstrFile;
    ModalDriver driver;
    driver.Then<QFileDialog>([](QFileDialog* dialog) { return Cancel(dialog); });
    QVERIFY(!QtSystemFileDialog().GetSaveFileName(request));
    QVERIFY(driver.Done());
    QCOMPARE(request.lpstrFile, before);
}

// A name in a folder that does not exist: refused with a message while the
// path must exist, and the dialog stays open for another choice; taken as it
// is otherwise.
void TestQtPlatform::pathMustExist_data()
{
    QTest::addColumn<int>("flags");
    QTest::newRow("path must exist") << (OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    QTest::newRow("no check asked for") << (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
}

void TestQtPlatform::pathMustExist()
{
    QFETCH(int, flags);
    const bool mustExist = (flags & OFN_PATHMUSTEXIST) != 0;
    const QString missing = Path("fehlt/neu.zlt");
    const QString existing = Path("neu.zlt");
    FileDialogRequest request = Request(flags, folder_->path());

    QString warning;
    ModalDriver driver;
    driver.Then<QFileDialog>([&](QFileDialog* dialog) { return TypeAndAccept(dialog, missing); });
    if (mustExist) {
        driver.Then<QMessageBox>([&](QMessageBox* box) {
            warning = box->text();
            return Press(box, QMessageBox::Ok);
        });
        driver.Then<QFileDialog>([&](QFileDialog* dialog) { return TypeAndAccept(dialog, existing); });
    }
    QVERIFY(QtSystemFileDialog().GetSaveFileName(request));
    QVERIFY(driver.Done());
    if (mustExist) {
        QVERIFY2(warning.contains(QStringLiteral("existiert nicht")), qPrintable(warning));
        QCOMPARE(UpToNul(request.lpstrFile), QDir::toNativeSeparators(existing));
    } else {
        QCOMPARE(UpToNul(request.lpstrFile), QDir::toNativeSeparators(missing));
    }
}

void TestQtPlatform::overwriteIsAskedOnlyWhenRequested_data()
{
    QTest::addColumn<int>("flags");
    QTest::newRow("asked") << 2054;
    QTest::newRow("not asked") << (OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
}

void TestQtPlatform::overwriteIsAskedOnlyWhenRequested()
{
    QFETCH(int, flags);
    const bool asks = (flags & OFN_OVERWRITEPROMPT) != 0;
    FileDialogRequest request = Request(flags, folder_->path());
    bool questionShown = false;
    ModalDriver driver;
    driver.Then<QFileDialog>([&](QFileDialog* dialog) { return TypeAndAccept(dialog, Path("daten.zlt")); });
    if (asks) {
        driver.Then<QMessageBox>([&](QMessageBox* box) {
            questionShown = true;
            return Press(box, QMessageBox::Yes);
        });
    }
    QVERIFY(QtSystemFileDialog().GetSaveFileName(request));
    QVERIFY(driver.Done());
    QCOMPARE(questionShown, asks);
    QCOMPARE(UpToNul(request.lpstrFile), QDir::toNativeSeparators(Path("daten.zlt")));
}

// A path that does not fit the caller's buffer with its NUL is refused with
// a message; the dialog stays open.
void TestQtPlatform::pathLongerThanTheBuffer()
{
    FileDialogRequest request = Request(2054, folder_->path());
    const QString path = QDir::toNativeSeparators(Path("brief.txt"));
    request.nMaxFile = static_cast<std::uint32_t>(path.size());
    request.lpstrFile = QString(path.size(), NUL);
    QString warning;
    ModalDriver driver;
    driver.Then<QFileDialog>([&](QFileDialog* dialog) { return TypeAndAccept(dialog, path); });
    driver.Then<QMessageBox>([&](QMessageBox* box) {
        warning = box->text();
        return Press(box, QMessageBox::Ok);
    });
    driver.Then<QFileDialog>([](QFileDialog* dialog) { return Cancel(dialog); });
    QVERIFY(!QtSystemFileDialog().GetSaveFileName(request));
    QVERIFY(driver.Done());
    QVERIFY2(warning.contains(QStringLiteral("zu lang")), qPrintable(warning));
    QCOMPARE(request.lpstrFile, QString(path.size(), NUL));
}

// The dialog object and Qt's dialog together, as the window will use them.
void TestQtPlatform::fileDialogObjectWithQtDialog()
{
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QtSystemFileDialog system;
    QtMessageBoxes messages;
    FileDialog dialog(system, messages);
    dialog.setDialogTitle(QStringLiteral("Zeltra - Zieldatei speichern"));
    dialog.setDefaultExt(QStringLiteral("zlt"));
    dialog.setInitDir(folder_->path());
    dialog.setFlags(6145);
    dialog.setFilter1Text(QStringLiteral("ZLT-Dateien"));
    dialog.setFilter1Suffix(QStringLiteral("*.zlt"));
    dialog.setFilter2Text(QStringLiteral("Alle Dateien"));
    dialog.setFilter2Suffix(QStringLiteral("*.*"));
    dialog.setDefaultFileName(QStringLiteral("daten.zlt"));

    Seen seen;
    ModalDriver driver;
    driver.Then<QFileDialog>([&](QFileDialog* shown) {
        seen = Observe(shown);
        return TypeAndAccept(shown, Path("anders.zlt"));
    });
    const QString chosen = dialog.ShowSave(owner.winId());
    QVERIFY(driver.Done());
    QCOMPARE(seen.title, QStringLiteral("Zeltra - Zieldatei speichern"));
    QCOMPARE(seen.nameFilters, QStringList({"ZLT-Dateien (*.zlt)", "Alle Dateien (*)"}));
    QCOMPARE(seen.typedName, QStringLiteral("daten.zlt"));
    QCOMPARE(seen.owner, &owner);
    QCOMPARE(chosen, QDir::toNativeSeparators(Path("anders.zlt")));
    QCOMPARE(dialog.FileName(), chosen);
}

void TestQtPlatform::messageBox_data()
{
    QTest::addColumn<MessageStyle>("style");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::newRow("OK only") << MessageStyle::OkOnly << QMessageBox::NoIcon;
    QTest::newRow("OK with the stop icon") << MessageStyle::OkCritical << QMessageBox::Critical;
}

void TestQtPlatform::messageBox()
{
    QFETCH(MessageStyle, style);
    QFETCH(QMessageBox::Icon, icon);
    QString text;
    QString title;
    QMessageBox::Icon shownIcon = QMessageBox::Information;
    QList<QAbstractButton*> buttons;
    bool modal = false;
    Qt::TextFormat format = Qt::AutoText;
    ModalDriver driver;
    driver.Then<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        title = box->windowTitle();
        shownIcon = box->icon();
        buttons = box->buttons();
        modal = box->isModal();
        format = box->textFormat();
        return Press(box, QMessageBox::Ok);
    });
    QtMessageBoxes().Show(QStringLiteral("Walzenstellung oder Schlüssel sind falsch"), style, QStringLiteral("Zeltra"));
    QVERIFY(driver.Done());
    QCOMPARE(text, QStringLiteral("Walzenstellung oder Schlüssel sind falsch"));
    QCOMPARE(title, QStringLiteral("Zeltra"));
    QCOMPARE(shownIcon, icon);
    QCOMPARE(buttons.size(), 1);
    QVERIFY(modal);
    // Messages name files, and a file name may look like markup.
    QCOMPARE(format, Qt::PlainText);
}

// What a key answers depends on the default and escape buttons the caller
// chose; "Ja" and "Nein" come from Qt's German texts.
void TestQtPlatform::question_data()
{
    QTest::addColumn<QuestionButtons>("buttons");
    QTest::addColumn<Answer>("defaultAnswer");
    QTest::addColumn<Answer>("escapeAnswer");
    QTest::addColumn<int>("key");
    QTest::addColumn<Answer>("expected");
    QTest::addColumn<int>("buttonCount");

    const auto yesNo = QuestionButtons::YesNo;
    const auto all = QuestionButtons::YesNoCancel;
    QTest::newRow("Return, default No") << yesNo << Answer::No << Answer::No << int(Qt::Key_Return) << Answer::No << 2;
    QTest::newRow("Escape, escape No") << yesNo << Answer::No << Answer::No << int(Qt::Key_Escape) << Answer::No << 2;
    QTest::newRow("Return, default Yes") << all << Answer::Yes << Answer::Cancel << int(Qt::Key_Return) << Answer::Yes
                                         << 3;
    QTest::newRow("Escape, escape Cancel")
        << all << Answer::Yes << Answer::Cancel << int(Qt::Key_Escape) << Answer::Cancel << 3;
}

void TestQtPlatform::question()
{
    QFETCH(QuestionButtons, buttons);
    QFETCH(Answer, defaultAnswer);
    QFETCH(Answer, escapeAnswer);
    QFETCH(int, key);
    QFETCH(Answer, expected);
    QFETCH(int, buttonCount);

    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int shownButtons = 0;
    Qt::TextFormat format = Qt::AutoText;
    ModalDriver driver;
    driver.Then<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        icon = box->icon();
        shownButtons = static_cast<int>(box->buttons().size());
        format = box->textFormat();
        QTest::keyClick(box, static_cast<Qt::Key>(key));
        return true;
    });
    const Answer answer = QtMessageBoxes().Ask(QStringLiteral("Die Datei brief.txt existiert bereits."), buttons,
                                               defaultAnswer, escapeAnswer, QStringLiteral("Zeltra"));
    QVERIFY(driver.Done());
    QCOMPARE(answer, expected);
    QCOMPARE(title, QStringLiteral("Zeltra"));
    QCOMPARE(icon, QMessageBox::Question);
    QCOMPARE(shownButtons, buttonCount);
    QCOMPARE(format, Qt::PlainText);
}

// A stand-in for the desktop's opener, first on PATH: it writes down what it
// is asked and its process number, then ends with the given status (or,
// with "wait", keeps running for ten minutes). Asked for the marker file,
// it writes nothing and fails (see AwaitOpenersHeard).
void TestQtPlatform::InstallOpener(const QString& exit)
{
    QVERIFY(QDir(folder_->path()).mkpath(QStringLiteral("bin")));
    QFile script(Path("bin/xdg-open"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    const QString ending =
        exit == QLatin1String("wait") ? QStringLiteral("exec sleep 600") : QStringLiteral("exit ") + exit;
    script.write(QStringLiteral("#!/bin/sh\n"
                                "case \"$*\" in *%1) exit 3 ;; esac\n"
                                "printf '%s\\n' \"$$\" >> '%3'\n"
                                "printf '%s\\n' \"$*\" >> '%2'\n"
                                "%4\n")
                     .arg(MARKER, Path("geoeffnet.log"), Path("opener.pids"), ending)
                     .toUtf8());
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    InstallPath(Path("bin") + u':' + savedPath_);
}

// PATH for this test only; cleanup() puts the program's back.
void TestQtPlatform::InstallPath(const QString& path)
{
    qputenv("PATH", path.toLocal8Bit());
}

QStringList TestQtPlatform::OpenerRequests() const
{
    QFile log(Path("geoeffnet.log"));
    if (!log.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Whether every opener started so far has ended: its process is gone, or
// has ended and waits to be reaped.
bool TestQtPlatform::OpenersEnded() const
{
    QFile pids(Path("opener.pids"));
    if (!pids.open(QIODevice::ReadOnly)) {
        return true;
    }
    for (const QByteArray& pid : pids.readAll().split('\n')) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
        if (pid.isEmpty() || !stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // "pid (name) state ...": the state follows the last parenthesis.
        const QByteArray line = stat.readAll();
        const qsizetype state = line.lastIndexOf(')') + 2;
        if (state < 2 || state >= line.size() || line.at(state) != 'Z') {
            return false;
        }
    }
    return true;
}

// The shell hears of its openers in the order they end. So once every
// opener started so far has ended, one started now for the marker file,
// which fails, is heard last: when its failure comes, what the earlier ones
// had to say has been said.
void TestQtPlatform::AwaitOpenersHeard()
{
    QTRY_VERIFY_WITH_TIMEOUT(OpenersEnded(), 20000);
    QFile marker(Path(MARKER));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    int heard = 0;
    QtShell shell;
    shell.Open(Path(MARKER), [&heard] { ++heard; });
    QTRY_COMPARE_WITH_TIMEOUT(heard, 1, 20000);
}

QString TestQtPlatform::Address(const QString& name) const
{
    return QString::fromUtf8(QUrl::fromLocalFile(Path(name)).toEncoded());
}

void TestQtPlatform::cleanup()
{
    InstallPath(savedPath_);
    VerifyNoWindowLeft();
}

// The desktop's opener gets the file as a file address; its exit status
// tells whether the file could be opened. An opener that cannot be started
// counts as a failure too.
void TestQtPlatform::shellOpensThroughTheDesktop_data()
{
    QTest::addColumn<QString>("exit"); // "none": no opener on PATH
    QTest::addColumn<bool>("failed");

    QTest::newRow("opened") << "0" << false;
    QTest::newRow("no program for the file") << "3" << true;
    QTest::newRow("the program failed") << "4" << true;
    QTest::newRow("no opener") << "none" << true;
}

void TestQtPlatform::shellOpensThroughTheDesktop()
{
    QFETCH(QString, exit);
    QFETCH(bool, failed);
    if (exit == QLatin1String("none")) {
        QVERIFY(QDir(folder_->path()).mkpath(QStringLiteral("leer")));
        InstallPath(Path("leer"));
    } else {
        InstallOpener(exit);
    }
    const QString name = QStringLiteral("Brief mit Leerzeichen & Ümlaut.txt");
    QFile(Path("brief.txt")).copy(Path(name));
    int failures = 0;
    QtShell shell;

    shell.Open(Path(name), [&failures] { ++failures; });

    if (failed) {
        QTRY_COMPARE(failures, 1);
    } else {
        QTRY_COMPARE(OpenerRequests().size(), 1);
        AwaitOpenersHeard();
        QCOMPARE(failures, 0);
    }
    QCOMPARE(OpenerRequests(), exit == QLatin1String("none") ? QStringList{} : QStringList{Address(name)});
    QVERIFY(QFile::exists(Path(name)));
}

// The window is never held up by the opener: Open returns while the opener
// runs (for ten minutes, far beyond the test's time limit), and an opener
// still running when the program ends is stopped without a report.
void TestQtPlatform::shellDoesNotWaitForTheOpener()
{
    InstallOpener(QStringLiteral("wait"));
    int failures = 0;
    {
        QtShell shell;
        shell.Open(Path("brief.txt"), [&failures] { ++failures; });
        QTRY_COMPARE(OpenerRequests().size(), 1);
        QVERIFY(!OpenersEnded());
    }
    QVERIFY(OpenersEnded());
    // Its end has nobody left to tell.
    QCoreApplication::processEvents();
    QCOMPARE(failures, 0);
}

// The window on the real shell: after a decryption the opener's failure
// comes back as a message naming the file, while its success says nothing;
// the decrypted file stays either way.
void TestQtPlatform::windowSaysWhenTheDesktopCannotOpen_data()
{
    QTest::addColumn<QString>("exit");
    QTest::addColumn<bool>("said");
    QTest::newRow("opened") << "0" << false;
    QTest::newRow("no program for the file") << "3" << true;
}

void TestQtPlatform::windowSaysWhenTheDesktopCannotOpen()
{
    QFETCH(QString, exit);
    QFETCH(bool, said);
    InstallOpener(exit);
    QVERIFY(TransformFile(Path("brief.txt").toStdString(), Path("brief.zlt").toStdString(), WindowFixture::DefaultKey())
                .ok());
    QVERIFY(QFile::remove(Path("brief.txt")));
    StandIns standIns;
    QtShell shell;
    Zeltra window(Platform{standIns.messages, standIns.fileDialogs, shell, standIns.clock}, {Path("brief.zlt")});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto* start = window.findChild<QAbstractButton*>(QStringLiteral("Start"));
    QTest::mouseClick(start, Qt::LeftButton, Qt::NoModifier, start->rect().center());

    QTRY_COMPARE(OpenerRequests(), QStringList{Address("brief.txt")});
    if (said) {
        QTRY_COMPARE(standIns.messages.shown.size(), 1);
        QVERIFY2(standIns.messages.shown.front().text.contains(Path("brief.txt")),
                 qPrintable(standIns.messages.shown.front().text));
        QCOMPARE(standIns.messages.shown.front().title, QStringLiteral("Zeltra"));
    } else {
        AwaitOpenersHeard();
        QVERIFY(standIns.messages.shown.isEmpty());
    }
    QVERIFY(QFile::exists(Path("brief.txt")));
}

// A source named relative to the current folder (as a file manager or a
// terminal passes it) leads to a relative target; the desktop needs the
// whole path.
void TestQtPlatform::shellOpensRelativeNamesFromTheCurrentFolder()
{
    InstallOpener(QStringLiteral("0"));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QFileInfo(Path("brief.txt")).absolutePath()));
    QProcess opener;
    const bool accepted = ShellOpen(QStringLiteral("brief.txt"), SW_SHOWNORMAL, QStringLiteral("open"), opener);
    QDir::setCurrent(previous);
    QVERIFY(accepted);
    QVERIFY(opener.waitForFinished(10000));
    QCOMPARE(OpenerRequests(), QStringList{Address("brief.txt")});
    QVERIFY(OpenerRequests().front().startsWith(QLatin1String("file:///")));
}

// The desktop knows how to open a file, and nothing else; a refused request
// starts no opener.
void TestQtPlatform::shellOpenVerbs_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("verb");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("open") << QStringLiteral("brief.txt") << QStringLiteral("open") << true;
    QTest::newRow("Open") << QStringLiteral("brief.txt") << QStringLiteral("Open") << true;
    QTest::newRow("print") << QStringLiteral("brief.txt") << QStringLiteral("print") << false;
    QTest::newRow("edit") << QStringLiteral("brief.txt") << QStringLiteral("edit") << false;
    QTest::newRow("no verb") << QStringLiteral("brief.txt") << QString() << false;
    QTest::newRow("no file") << QString() << QStringLiteral("open") << false;
}

void TestQtPlatform::shellOpenVerbs()
{
    QFETCH(QString, file);
    QFETCH(QString, verb);
    QFETCH(bool, accepted);
    InstallOpener(QStringLiteral("0"));

    const QString path = file.isEmpty() ? QString() : Path(file);
    QProcess opener;
    const bool result = ShellOpen(path, SW_SHOWNORMAL, verb, opener);
    QCOMPARE(result, accepted);
    if (accepted) {
        QVERIFY(opener.waitForFinished(10000));
    }
    QCOMPARE(opener.state(), QProcess::NotRunning);
    QCOMPARE(OpenerRequests(), accepted ? QStringList{Address(file)} : QStringList{});
}

QTEST_MAIN(TestQtPlatform)
#include "test_qt_platform.moc"
