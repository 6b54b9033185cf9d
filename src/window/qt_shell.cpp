#include "qt_shell.h"

#include "shell_open.h"

namespace zeltra {

bool QtShell::Open(const QString& file)
{
    return ShellOpen(file, SW_SHOWNORMAL, QStringLiteral("open"));
}

} // namespace zeltra
