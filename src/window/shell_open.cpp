// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell_open.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace zeltra {

bool ShellOpen(const QString& file, std::int32_t showCommand, const QString& verb, QProcess& opener)
{
    static_cast<void>(showCommand);
    // Verbs are names of the shell's commands, which ignore letter case.
    if (verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0 || file.isEmpty()) {
        return false;
    }
    // The file goes as a file address, as the desktop passes files to
    // openers. A relative name would give a "file:name" address that the
    // opener refuses; the file is named from the current folder instead.
    const QString address = QString::fromUtf8(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded());
    // The opener needs nothing from the program's input; its messages go
    // where the program's go.
    opener.setStandardInputFile(QProcess::nullDevice());
    opener.setProcessChannelMode(QProcess::ForwardedChannels);
    opener.start(QStringLiteral("xdg-open"), {address});
    return true;
}

} // namespace zeltra
