// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording_shell.h"

namespace zeltra::test {

void RecordingShell::Open(const QString& file, Failed failed)
{
    opened << file;
    failures_ << failed;
    if (failAtOnce && failed) {
        failed();
    }
}

void RecordingShell::Fail(qsizetype i) const
{
    if (failures_.at(i)) {
        failures_.at(i)();
    }
}

} // namespace zeltra::test
