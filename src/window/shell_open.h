#pragma once

#include <QString>

#include <cstdint>

namespace zeltra {

// Show command of a program started by the shell: a normal window.
constexpr std::int32_t SW_SHOWNORMAL = 1;

// Asks the desktop to perform verb on file with the program associated with
// it. The desktop knows the verb "open" only; any other verb is refused.
// showCommand is kept so that callers state the window they ask for; the
// desktop shows the program's window its own way and ignores it. False when the desktop refused the request; true says
// only that it was handed over (on Linux to xdg-open, which runs detached).
bool ShellOpen(const QString& file, std::int32_t showCommand, const QString& verb);

} // namespace zeltra
