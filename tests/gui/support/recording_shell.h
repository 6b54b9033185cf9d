// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringList>

#include "shell.h"

namespace zeltra::test {

// Records the files handed to the desktop. A file is opened unless the test
// makes its opening fail, at once (failAtOnce) or later (Fail), as the
// desktop's opener reports it when it ends.
class RecordingShell final : public Shell {
public:
    void Open(const QString& file, Failed failed) override;

    // Reports that opening the i-th recorded file failed.
    void Fail(qsizetype i) const;

    QStringList opened;
    bool failAtOnce = false;

private:
    QList<Failed> failures_;
};

} // namespace zeltra::test
