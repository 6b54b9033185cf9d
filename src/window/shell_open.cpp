#include "shell_open.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace zeltra {

bool ShellOpen(const QString& file, std::int32_t showCommand, const QString& verb)
{
    static_cast<void>(showCommand);
    // Verbs are names of the shell's commands, which ignore letter case.
    if (verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0 || file.isEmpty()) {
        return false;
    }
    // A relative name gives a "file:name" address that the desktop's opener
    // refuses; the file is named from the current folder instead.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

} // namespace zeltra
