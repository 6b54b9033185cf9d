#include "qt_shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace zeltra {

bool QtShell::Open(const QString& file)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

} // namespace zeltra
