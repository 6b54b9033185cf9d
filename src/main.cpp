// SPDX-License-Identifier: GPL-3.0-or-later
// zeltra: the window program. Creates the application and the main window
// with the platform's message boxes, file dialogs, shell, clock and file
// system.

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "core_dumps.h"
#include "font_config_warm_up.h"
#include "german_translation.h"
#include "qt_clock.h"
#include "qt_message_boxes.h"
#include "qt_shell.h"
#include "qt_system_file_dialog.h"
#include "start_up_style.h"
#include "termination_signals.h"
#include "version_text.h"
#include "window_texts.h"
#include "zeltra.h"

namespace {

// The command line after the program's name, before QApplication removes
// the options it reads itself (-style, -platform, ...).
QStringList ProgramArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

// "zeltra --help" and "zeltra --version", the whole command line, answer on
// standard output as every desktop program does, without a window and so
// without a display. Any other command line, "./--help" among them, names
// the source.
std::optional<std::string> InformationAskedFor(int argc, char** argv)
{
    if (argc != 2) {
        return std::nullopt;
    }
    if (std::strcmp(argv[1], "--help") == 0) {
        return zeltra::texts::ProgramHelp().toStdString();
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        return zeltra::VersionText("zeltra");
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    // First of all: no core file or other process of the user gets at the
    // key setting, whatever signal comes at whatever moment.
    zeltra::ForbidCoreDumps();
    if (const std::optional<std::string> information = InformationAskedFor(argc, argv)) {
        return std::fputs(information->c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
    }
    // Then the font configuration loads on a second core while the
    // application object connects to the display.
    const zeltra::FontConfigWarmUp fontConfig;
    const QStringList arguments = ProgramArguments(argc, argv);
    QApplication app(argc, argv);
    // Before any widget exists: the application's style, with the icons
    // that a window seldom shows made when they are first shown.
    QApplication::setStyle(new zeltra::StartUpStyle);
    QApplication::setApplicationName(QStringLiteral("Zeltra"));
    // Ties the window to the installed desktop entry (its icon, on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.zeltra"));
    zeltra::InstallGermanTranslationSoon(app);
    // The end of the session ends the program as "Beenden" does.
    const zeltra::TerminationSignals terminationSignals;

    zeltra::QtMessageBoxes messages;
    zeltra::QtSystemFileDialog fileDialogs;
    zeltra::QtShell shell;
    zeltra::QtClock clock;
    zeltra::Zeltra window(zeltra::Platform{messages, fileDialogs, shell, clock}, arguments);
    // A signal during a transform stops it, so that the program can end.
    QObject::connect(&terminationSignals, &zeltra::TerminationSignals::Received, &window,
                     &zeltra::Zeltra::EndOfSession);
    window.show();
    const int status = QApplication::exec();
    // Ended by a signal: after the orderly end, the status tells which one,
    // as a shell tells it (128 + n), so that a session manager or a script
    // sees that the program was stopped.
    return terminationSignals.Caught() != 0 ? 128 + terminationSignals.Caught() : status;
}
