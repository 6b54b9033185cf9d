// SPDX-License-Identifier: GPL-3.0-or-later
// The real program zeltra, started as a person's desktop starts it, with a
// file on its command line.
//
// The program has no switch that prints its fields, and none may be added
// for a test. What it does with its command line is seen through effects:
//  - On the offscreen platform it starts, stays up, leaves the named file and
//    its folder as they were, and ends in order when the session ends with a
//    signal, SIGQUIT included, with the status 128 + n that tells signal n.
//    It is non-dumpable from the start: no core file, and /proc/PID belongs
//    to root.
//  - On a virtual X display (Xvfb) xdotool clicks "Zieldatei auto löschen"
//    and the start button of the real window. The decrypted file then appears
//    under the target name derived from the source named on the command line
//    (double quotes removed, blank kept), the desktop is asked to open it
//    (a stand-in xdg-open first on PATH records the request), and the end of
//    the session removes it again.
// The fields themselves are read in-process by the window tests, which
// construct the window with the same argument list main() passes.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>

#include "no_window_left.h"
#include "temp_dir.h"
#include "transform/file_transform.h"
#include "version_text.h"
#include "window_fixture.h"
#include "window_texts.h"

using namespace zeltra;
using namespace zeltra::test;

namespace {

const std::string SECRET = "Ein geheimer Brief.\n";

// Client area of the window in pixels; the menu bar lies above it.
constexpr int CLIENT_WIDTH = 469;
constexpr int CLIENT_HEIGHT = 328;

QProcessEnvironment ProgramEnvironment(const QString& platform)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    return environment;
}

// Whether the process has a handler installed for signal, read from the
// kernel's account of it.
bool Catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return false;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask & (1ULL << (signal - 1))) != 0;
        }
    }
    return false;
}

// The real user of a process and the owner of its files in /proc: the same
// while it is dumpable, root once it is not.
std::optional<uid_t> ProcessUser(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("Uid:")) {
            return static_cast<uid_t>(line.mid(4).simplified().split(' ').first().toUInt());
        }
    }
    return std::nullopt;
}

std::optional<uid_t> ProcFilesOwner(qint64 pid)
{
    struct stat st {};
    if (::stat(QStringLiteral("/proc/%1/status").arg(pid).toLocal8Bit().constData(), &st) != 0) {
        return std::nullopt;
    }
    return st.st_uid;
}

// In the started program, before it runs: core files allowed as far as the
// hard limit goes, and, when the tests run as root, the user nobody, whose
// process would show its own user on /proc/PID while dumpable.
void AllowCoresAsAnotherUser()
{
    rlimit core{};
    ::getrlimit(RLIMIT_CORE, &core);
    core.rlim_cur = core.rlim_max;
    ::setrlimit(RLIMIT_CORE, &core);
    constexpr uid_t nobody = 65534;
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
        ::_exit(127);
    }
}

// Whether the process has path open, read from the kernel's list of its
// open files. Only root may read that list of zeltra, which is
// non-dumpable.
bool HasOpen(qint64 pid, const std::string& path)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(entry.path(), linkError) == path) {
            return true;
        }
    }
    return false;
}

// Runs a short helper program to its end and gives its output.
std::optional<QString> Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                           int milliseconds = 20000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(milliseconds) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        qWarning("%s %s: %s", qPrintable(program), qPrintable(arguments.join(u' ')),
                 process.readAllStandardError().constData());
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A virtual X display for the length of one test.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        server_.start(QStringLiteral("Xvfb"),
                      {"-displayfd", "1", "-screen", "0", "800x600x24", "-dpi", "96", "-nolisten", "tcp"});
        if (!server_.waitForStarted(10000)) {
            return;
        }
        QElapsedTimer waited;
        waited.start();
        while (!server_.canReadLine() && waited.elapsed() < 20000 && server_.state() == QProcess::Running) {
            server_.waitForReadyRead(500);
        }
        const QString number = QString::fromLatin1(server_.readLine()).trimmed();
        if (!number.isEmpty()) {
            name_ = u':' + number;
        }
    }

    ~VirtualDisplay()
    {
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished();
        }
    }

    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when the server did not come up.
    const QString& name() const { return name_; }

private:
    QProcess server_;
    QString name_;
};

} // namespace

class TestZeltraProgram : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { VerifyNoWindowLeft(); }
    void initTestCase();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void startsWithASourceAndEndsInOrder_data();
    void startsWithASourceAndEndsInOrder();
    void exitStatusTellsTheSignal_data();
    void exitStatusTellsTheSignal();
    void nonDumpableAndNoCoreOnSigquit();
    void decryptsTheSourceOfItsCommandLine_data();
    void decryptsTheSourceOfItsCommandLine();
    void encryptsTheChangesAgainAtTheEnd_data();
    void encryptsTheChangesAgainAtTheEnd();
    void endsDuringALongRun_data();
    void endsDuringALongRun();

private:
    // The window of the running program on the display, or empty.
    static QString FindWindow(const QProcessEnvironment& environment);
    // Clicks at a point of the window's client area, in pixels as designed.
    static bool ClickAt(const QString& window, const QProcessEnvironment& environment, int x, int y);
    // The program's question over window once it has the keyboard focus
    // (the program gives it; there is no window manager), or empty.
    static QString FocusedQuestion(const QString& window, const QProcessEnvironment& environment);
    bool WaitForSignalHandler(const QProcess& program);
    // Sends signal and waits for the end, which is to be in order with the
    // status 128 + signal.
    bool EndsInOrder(QProcess& program, int signal);
};

void TestZeltraProgram::initTestCase()
{
    QVERIFY2(QFileInfo(QStringLiteral(ZELTRA_PROGRAM)).isExecutable(), ZELTRA_PROGRAM);
}

bool TestZeltraProgram::WaitForSignalHandler(const QProcess& program)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000 && program.state() == QProcess::Running) {
        if (Catches(program.processId(), SIGTERM)) {
            return true;
        }
        QTest::qWait(20);
    }
    return false;
}

bool TestZeltraProgram::EndsInOrder(QProcess& program, int signal)
{
    ::kill(static_cast<pid_t>(program.processId()), signal);
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished();
        qWarning("zeltra did not end");
        return false;
    }
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 128 + signal) {
        qWarning("zeltra ended with status %d (%s), not %d: %s", program.exitCode(),
                 program.exitStatus() == QProcess::NormalExit ? "normal" : "killed", 128 + signal,
                 program.readAllStandardError().constData());
        return false;
    }
    return true;
}

// "zeltra --help" and "zeltra --version" print to standard output and end
// with 0, with no display and no usable platform: no window is made.
void TestZeltraProgram::helpAndVersionNeedNoDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("platform"); // empty: QT_QPA_PLATFORM unset
    QTest::addColumn<QString>("output");

    const QString help = texts::ProgramHelp();
    const QString version = QString::fromStdString(VersionText("zeltra"));
    QTest::newRow("--help, no platform") << "--help"
                                         << "" << help;
    QTest::newRow("--help, a platform that does not exist") << "--help"
                                                            << "keine" << help;
    QTest::newRow("--version, no platform") << "--version"
                                            << "" << version;
    QTest::newRow("--version, a platform that does not exist") << "--version"
                                                               << "keine" << version;
}

void TestZeltraProgram::helpAndVersionNeedNoDisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, platform);
    QFETCH(QString, output);
    QProcessEnvironment environment = ProgramEnvironment(platform);
    if (platform.isEmpty()) {
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    }
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZELTRA_PROGRAM), {option});
    QVERIFY(program.waitForStarted(10000));
    QVERIFY2(program.waitForFinished(10000), "zeltra did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), QString());
    const QString printed = QString::fromUtf8(program.readAllStandardOutput());
    QCOMPARE(printed, output);
    const QString firstLine = option == "--help" ? QStringLiteral("Aufruf: zeltra [DATEI]")
                                                 : QStringLiteral("zeltra ") + texts::VersionLine().mid(8);
    QCOMPARE(printed.section(u'\n', 0, 0), firstLine);
}

// A desktop ending its session sends the programs still running SIGTERM or
// SIGHUP; a terminal's Ctrl+C sends SIGINT, its Ctrl+\ SIGQUIT.
void TestZeltraProgram::startsWithASourceAndEndsInOrder_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGQUIT") << int(SIGQUIT);
}

void TestZeltraProgram::startsWithASourceAndEndsInOrder()
{
    QFETCH(int, signal);
    TempDir folder;
    std::filesystem::create_directory(folder / "Meine Dateien");
    const std::string source = folder / "Meine Dateien/brief.zlt";
    WriteFile(source, "txt1000006546" + SECRET);

    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment(QStringLiteral("offscreen")));
    program.start(QStringLiteral(ZELTRA_PROGRAM), {u'"' + QString::fromStdString(source) + u'"'});
    QVERIFY(program.waitForStarted(10000));
    QVERIFY2(WaitForSignalHandler(program), "zeltra did not come up");
    QVERIFY2(!program.waitForFinished(1000), program.readAllStandardError().constData());

    QCOMPARE(ReadFile(source), "txt1000006546" + SECRET);
    QCOMPARE(folder.listing(), std::string("Meine Dateien"));
    QVERIFY(EndsInOrder(program, signal));
    QCOMPARE(ReadFile(source), "txt1000006546" + SECRET);
}

// Its window up on a display, the program ends in order at each of the four
// signals, and its status tells which one (128 + n, as a shell shows it for
// zeltra-cli): a session manager or a script sees that it was stopped.
void TestZeltraProgram::exitStatusTellsTheSignal_data()
{
    startsWithASourceAndEndsInOrder_data();
}

void TestZeltraProgram::exitStatusTellsTheSignal()
{
    QFETCH(int, signal);
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            QSKIP(qPrintable(QStringLiteral("%1 is missing; ./test.sh installs it").arg(tool)));
        }
    }
    TempDir folder;
    const std::string source = folder / "brief.zlt";
    WriteFile(source, "txt1000006546" + SECRET);
    const VirtualDisplay display;
    QVERIFY2(!display.name().isEmpty(), "Xvfb did not start");
    QProcessEnvironment environment = ProgramEnvironment(QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZELTRA_PROGRAM), {QString::fromStdString(source)});
    QVERIFY(program.waitForStarted(10000));
    QVERIFY2(!FindWindow(environment).isEmpty(), "the window did not appear");
    QVERIFY(WaitForSignalHandler(program));

    QVERIFY(EndsInOrder(program, signal));
    QCOMPARE(folder.listing(), std::string("brief.zlt"));
    QCOMPARE(ReadFile(source), "txt1000006546" + SECRET);
}

// The program runs as a user other than root, with core files allowed in
// its folder. Once it is up, /proc/PID belongs to root (it is non-dumpable),
// and SIGQUIT ends it in order, as SIGTERM does, without a core file.
void TestZeltraProgram::nonDumpableAndNoCoreOnSigquit()
{
    TempDir folder;
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    const std::string runtime = folder / "laufzeit";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    if (::geteuid() == 0) {
        QCOMPARE(::chown(runtime.c_str(), 65534, 65534), 0);
    }
    QProcessEnvironment environment = ProgramEnvironment(QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime));
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(folder.path().string()));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QString::fromStdString(folder.path().string()));
    program.setChildProcessModifier(AllowCoresAsAnotherUser);
    // A copy in the open folder: the build folder may lie where the other
    // user cannot reach it (a checkout in a private folder).
    const std::filesystem::path copy = folder / "zeltra";
    std::filesystem::copy_file(ZELTRA_PROGRAM, copy);
    program.start(QString::fromStdString(copy.string()), {});
    QVERIFY(program.waitForStarted(10000));
    QVERIFY2(WaitForSignalHandler(program), program.readAllStandardError().constData());
    QVERIFY(Catches(program.processId(), SIGQUIT));

    const std::optional<uid_t> user = ProcessUser(program.processId());
    QVERIFY(user.has_value());
    QVERIFY2(*user != 0, "the check below needs a program that does not run as root");
    QCOMPARE(ProcFilesOwner(program.processId()), std::optional<uid_t>(0));
    QVERIFY(EndsInOrder(program, SIGQUIT));
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        QVERIFY2(entry.path().filename().string().rfind("core", 0) != 0, entry.path().c_str());
    }
}

// Ending by SIGTERM or SIGQUIT runs the same exit handling: the decrypted
// file goes, as "Zieldatei auto löschen" asks.
void TestZeltraProgram::decryptsTheSourceOfItsCommandLine_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGQUIT") << int(SIGQUIT);
}

void TestZeltraProgram::decryptsTheSourceOfItsCommandLine()
{
    QFETCH(int, signal);
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            QSKIP(qPrintable(QStringLiteral("%1 is missing; ./test.sh installs it").arg(tool)));
        }
    }
    TempDir folder;
    std::filesystem::create_directories(folder / "Meine Dateien");
    std::filesystem::create_directories(folder / "bin");
    const QString source = QString::fromStdString(folder / "Meine Dateien/brief.zlt");
    const QString target = QString::fromStdString(folder / "Meine Dateien/brief.txt");
    WriteFile(folder / "brief.txt", SECRET);
    QVERIFY(TransformFile(folder / "brief.txt", source.toStdString(), WindowFixture::DefaultKey()).ok());
    std::filesystem::remove(folder / "brief.txt");
    // The desktop's opener, standing in: it writes down what it is asked.
    const std::string opened = folder / "geoeffnet.log";
    WriteFile(folder / "bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + opened + "'\n");
    std::filesystem::permissions(folder / "bin/xdg-open", std::filesystem::perms::owner_all);

    const VirtualDisplay display;
    QVERIFY2(!display.name().isEmpty(), "Xvfb did not start");
    QProcessEnvironment environment = ProgramEnvironment(QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    environment.insert(QStringLiteral("PATH"),
                       QString::fromStdString(folder / "bin") + u':' + environment.value(QStringLiteral("PATH")));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZELTRA_PROGRAM), {u'"' + source + u'"'});
    QVERIFY(program.waitForStarted(10000));

    const std::optional<QString> found =
        Run(QStringLiteral("xdotool"), {"search", "--sync", "--onlyvisible", "--name", "^Zeltra$"}, environment);
    QVERIFY2(found && !found->trimmed().isEmpty(), "the window did not appear");
    const QString window = found->split(u'\n').first().trimmed();
    const std::optional<QString> geometry =
        Run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", window}, environment);
    QVERIFY(geometry);
    int width = 0;
    int height = 0;
    for (const QString& line : geometry->split(u'\n')) {
        if (line.startsWith(QLatin1String("WIDTH="))) {
            width = line.mid(6).toInt();
        } else if (line.startsWith(QLatin1String("HEIGHT="))) {
            height = line.mid(7).toInt();
        }
    }
    QVERIFY2(width > 0 && height > 0, qPrintable(*geometry));
    const double scale = double(width) / CLIENT_WIDTH;
    const int menuBar = qRound(height / scale) - CLIENT_HEIGHT;
    QVERIFY2(menuBar > 0, qPrintable(*geometry));
    // Shown is enough: the program chose the input its window takes when it
    // made the window, so the X server keeps the clicks for it from the
    // moment it is mapped, and the program handles them in order, whether
    // or not it has painted yet.

    // Centres of "Zieldatei auto löschen" and of the start button, in the
    // client area's pixels.
    const auto clickAt = [&](int x, int y) {
        return Run(QStringLiteral("xdotool"),
                   {"mousemove", "--window", window, QString::number(qRound(x * scale)),
                    QString::number(qRound((menuBar + y) * scale)), "click", "1"},
                   environment)
            .has_value();
    };
    QVERIFY(clickAt(344, 248));
    QVERIFY(clickAt(104, 244));

    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(target), 20000);
    QCOMPARE(ReadFile(target.toStdString()), SECRET);
    const std::string url = QUrl::fromLocalFile(target).toEncoded().toStdString();
    QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(opened), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(ReadFile(opened), url + "\n", 5000);

    QVERIFY(EndsInOrder(program, signal));
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(QFileInfo::exists(source));
}

QString TestZeltraProgram::FindWindow(const QProcessEnvironment& environment)
{
    const std::optional<QString> found =
        Run(QStringLiteral("xdotool"), {"search", "--sync", "--onlyvisible", "--name", "^Zeltra$"}, environment);
    return found ? found->split(u'\n').first().trimmed() : QString();
}

bool TestZeltraProgram::ClickAt(const QString& window, const QProcessEnvironment& environment, int x, int y)
{
    const std::optional<QString> geometry =
        Run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", window}, environment);
    if (!geometry) {
        return false;
    }
    int width = 0;
    int height = 0;
    for (const QString& line : geometry->split(u'\n')) {
        if (line.startsWith(QLatin1String("WIDTH="))) {
            width = line.mid(6).toInt();
        } else if (line.startsWith(QLatin1String("HEIGHT="))) {
            height = line.mid(7).toInt();
        }
    }
    if (width <= 0 || height <= 0) {
        return false;
    }
    const double scale = double(width) / CLIENT_WIDTH;
    const int menuBar = qRound(height / scale) - CLIENT_HEIGHT;
    return menuBar > 0 && Run(QStringLiteral("xdotool"),
                              {"mousemove", "--window", window, QString::number(qRound(x * scale)),
                               QString::number(qRound((menuBar + y) * scale)), "click", "1"},
                              environment)
                              .has_value();
}

QString TestZeltraProgram::FocusedQuestion(const QString& window, const QProcessEnvironment& environment)
{
    // Not through Run: xdotool fails while no window has the focus.
    const auto ask = [&environment](const QStringList& arguments) {
        QProcess xdotool;
        xdotool.setProcessEnvironment(environment);
        xdotool.start(QStringLiteral("xdotool"), arguments);
        if (!xdotool.waitForFinished(20000) || xdotool.exitStatus() != QProcess::NormalExit ||
            xdotool.exitCode() != 0) {
            xdotool.kill();
            xdotool.waitForFinished();
            return QString();
        }
        return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
    };
    const QString focused = ask({"getwindowfocus"});
    if (focused.isEmpty() || focused == window || ask({"getwindowname", focused}) != QLatin1String("Zeltra")) {
        return {};
    }
    return focused;
}

// The edit cycle as a person goes through it: decrypt, change the file,
// press "Ausschalten" and answer the question with Return (Ja). The zlt file
// then holds the change and the plain file is gone, whether or not
// "Zieldatei auto löschen" was ticked (a file opened from the command line,
// as a double-click opens it, leaves it unticked). The end of the session
// asks nothing, and ends a question nobody answered: the changed file stays
// as it is, and so does the zlt file.
void TestZeltraProgram::encryptsTheChangesAgainAtTheEnd_data()
{
    QTest::addColumn<bool>("tickAutoDelete");
    QTest::addColumn<bool>("pressAusschalten");
    QTest::addColumn<bool>("bySession");
    QTest::newRow("Ausschalten, Return") << true << true << false;
    QTest::newRow("box unticked, Ausschalten, Return") << false << true << false;
    QTest::newRow("end of the session") << true << false << true;
    QTest::newRow("end of the session during the question") << true << true << true;
}

void TestZeltraProgram::encryptsTheChangesAgainAtTheEnd()
{
    QFETCH(bool, tickAutoDelete);
    QFETCH(bool, pressAusschalten);
    QFETCH(bool, bySession);
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            QSKIP(qPrintable(QStringLiteral("%1 is missing; ./test.sh installs it").arg(tool)));
        }
    }
    TempDir folder;
    std::filesystem::create_directories(folder / "bin");
    const std::string source = folder / "brief.zlt";
    const std::string target = folder / "brief.txt";
    WriteFile(target, SECRET);
    QVERIFY(TransformFile(target, source, WindowFixture::DefaultKey()).ok());
    std::filesystem::remove(target);
    // No program opens the decrypted file; the test changes it.
    WriteFile(folder / "bin/xdg-open", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(folder / "bin/xdg-open", std::filesystem::perms::owner_all);

    const VirtualDisplay display;
    QVERIFY2(!display.name().isEmpty(), "Xvfb did not start");
    QProcessEnvironment environment = ProgramEnvironment(QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    environment.insert(QStringLiteral("PATH"),
                       QString::fromStdString(folder / "bin") + u':' + environment.value(QStringLiteral("PATH")));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZELTRA_PROGRAM), {QString::fromStdString(source)});
    QVERIFY(program.waitForStarted(10000));
    const QString window = FindWindow(environment);
    QVERIFY2(!window.isEmpty(), "the window did not appear");

    // "Zieldatei auto löschen", then the start button.
    if (tickAutoDelete) {
        QVERIFY(ClickAt(window, environment, 344, 248));
    }
    QVERIFY(ClickAt(window, environment, 104, 244));
    QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(target), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(ReadFile(target), SECRET, 5000);
    const std::string changed = SECRET + "Mit einem Nachsatz.\n";
    WriteFile(target, changed);
    const std::string encrypted = ReadFile(source);

    if (pressAusschalten) {
        // The question comes up with Ja as its default button, and with the
        // keyboard focus, where Return goes.
        QVERIFY(ClickAt(window, environment, 396, 28));
        QTRY_VERIFY2_WITH_TIMEOUT(!FocusedQuestion(window, environment).isEmpty() ||
                                      program.state() != QProcess::Running,
                                  "no question came up", 20000);
        QVERIFY2(program.state() == QProcess::Running, "zeltra ended without asking");
        QVERIFY(std::filesystem::exists(target));
    }
    if (bySession) {
        QVERIFY(EndsInOrder(program, SIGTERM));
        QCOMPARE(ReadFile(target), changed);
        QCOMPARE(ReadFile(source), encrypted);
        return;
    }
    QVERIFY(Run(QStringLiteral("xdotool"), {"key", "Return"}, environment));

    QVERIFY2(program.waitForFinished(20000), "zeltra did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(!std::filesystem::exists(target));
    QVERIFY(TransformFile(source, target, WindowFixture::DefaultKey()).ok());
    QCOMPARE(ReadFile(target), changed);
}

// A long run in the real window: the end of the session (SIGTERM, SIGHUP,
// SIGINT, SIGQUIT) or a click on "Ausschalten" while the source is being read
// cancels the run, and the program ends soon with nothing of the run left
// behind; after a signal its status still tells which one (128 + n). The source is a
// sparse file of 4 GiB, far more than the run gets through before the end.
// How soon is measured by bench/end_during_run.sh (under a second); here the
// bound only has to tell a cancelled run from one that runs on, also on a
// busy machine.
void TestZeltraProgram::endsDuringALongRun_data()
{
    QTest::addColumn<int>("signal"); // 0: "Ausschalten"
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGQUIT") << int(SIGQUIT);
    QTest::newRow("Ausschalten") << 0;
}

void TestZeltraProgram::endsDuringALongRun()
{
    QFETCH(int, signal);
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            QSKIP(qPrintable(QStringLiteral("%1 is missing; ./test.sh installs it").arg(tool)));
        }
    }
    if (::geteuid() != 0) {
        QSKIP("only root sees the open files of zeltra, which is non-dumpable");
    }
    TempDir folder;
    const std::string source = folder / "gross.bin";
    WriteFile(source, {});
    std::filesystem::resize_file(source, std::uintmax_t{4} << 30);

    const VirtualDisplay display;
    QVERIFY2(!display.name().isEmpty(), "Xvfb did not start");
    QProcessEnvironment environment = ProgramEnvironment(QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZELTRA_PROGRAM), {QString::fromStdString(source)});
    QVERIFY(program.waitForStarted(10000));
    const QString window = FindWindow(environment);
    QVERIFY2(!window.isEmpty(), "the window did not appear");
    QVERIFY(WaitForSignalHandler(program));

    // The start button; the window's first setting is the well-known one,
    // so it asks first, with the keyboard focus on Nein: Tab goes to Ja,
    // the space bar presses it. Then wait until the run reads the source.
    QVERIFY(ClickAt(window, environment, 104, 244));
    QTRY_VERIFY2_WITH_TIMEOUT(!FocusedQuestion(window, environment).isEmpty(), "no question came up", 20000);
    QVERIFY(Run(QStringLiteral("xdotool"), {"key", "Tab", "space"}, environment));
    QElapsedTimer waited;
    waited.start();
    while (!HasOpen(program.processId(), source) && waited.elapsed() < 20000 && program.state() == QProcess::Running) {
        QTest::qWait(5);
    }
    QVERIFY2(HasOpen(program.processId(), source), "the run did not begin");

    QElapsedTimer ending;
    ending.start();
    if (signal != 0) {
        ::kill(static_cast<pid_t>(program.processId()), signal);
    } else {
        QVERIFY(ClickAt(window, environment, 396, 28));
    }
    QVERIFY2(program.waitForFinished(20000), "zeltra did not end");
    const qint64 milliseconds = ending.elapsed();
    qInfo("zeltra ended %lld ms after the end was asked for", milliseconds);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), signal != 0 ? 128 + signal : 0);
    QCOMPARE(folder.listing(), std::string("gross.bin"));
    QVERIFY2(milliseconds < 15000, qPrintable(QStringLiteral("ended after %1 ms").arg(milliseconds)));
}

QTEST_MAIN(TestZeltraProgram)
#include "test_zeltra_program.moc"
