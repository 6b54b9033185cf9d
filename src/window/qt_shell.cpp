// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_shell.h"

#include <QProcess>

#include "shell_open.h"

namespace zeltra {

QtShell::~QtShell()
{
    for (QProcess* opener : openers_.findChildren<QProcess*>()) {
        opener->disconnect();
        opener->kill();
        opener->waitForFinished();
    }
}

// The opener answers with its exit status: 0 when the file was handed to
// its program, else no program was found or it could not be started.
void QtShell::Open(const QString& file, Failed failed)
{
    auto* opener = new QProcess(&openers_);
    const auto report = [opener, failed] {
        opener->disconnect();
        opener->deleteLater();
        if (failed) {
            failed();
        }
    };
    QObject::connect(opener, &QProcess::finished, opener, [opener, report](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0) {
            report();
            return;
        }
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [report](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            report();
        }
    });
    if (!ShellOpen(file, SW_SHOWNORMAL, QStringLiteral("open"), *opener)) {
        report();
    }
}

} // namespace zeltra
