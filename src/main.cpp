// SPDX-License-Identifier: GPL-3.0-or-later
// zeltra: the window program. Creates the application and the main window
// with the platform's message boxes, file dialogs, shell, clock and file
// system.

#include <QApplication>
#include <QStringList>

#include "core_dumps.h"
#include "font_config_warm_up.h"
#include "german_translation.h"
#include "qt_clock.h"
#include "qt_message_boxes.h"
#include "qt_shell.h"
#include "qt_system_file_dialog.h"
#include "start_up_style.h"
#include "termination_signals.h"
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

} // namespace

int main(int argc, char** argv)
{
    // First of all: no core file or other process of the user gets at the
    // key setting, whatever signal comes at whatever moment.
    zeltra::ForbidCoreDumps();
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
