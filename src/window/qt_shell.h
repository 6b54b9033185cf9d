// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include "shell.h"

namespace zeltra {

// Opens files with the desktop's opener (xdg-open), which runs beside the
// program while the window goes on; its exit status tells whether the file
// was opened.
class QtShell final : public Shell {
public:
    QtShell() = default;
    // Openers still running are left unreported and stopped.
    ~QtShell() override;
    QtShell(const QtShell&) = delete;
    QtShell& operator=(const QtShell&) = delete;

    void Open(const QString& file, Failed failed) override;

private:
    // Parent of the running openers.
    QObject openers_;
};

} // namespace zeltra
