// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

class QProcess;

namespace zeltra {

// Show command of a program started by the shell: a normal window.
constexpr std::int32_t SW_SHOWNORMAL = 1;

// Asks the desktop to perform verb on file with the program associated with
// it, by starting its opener (xdg-open) in opener, which the caller watches
// for the result: the opener ends with status 0 once the file is open, and
// with another status when no program is associated with the file or the
// program failed to start. The desktop knows the verb "open" only; any other
// verb, and an empty file name, is refused at once. showCommand is kept so
// that callers state the window they ask for; the desktop shows the
// program's window its own way and ignores it.
// False when the request was refused; true says only that the opener is
// being started.
bool ShellOpen(const QString& file, std::int32_t showCommand, const QString& verb, QProcess& opener);

} // namespace zeltra
