#pragma once

#include <QStringList>

#include "shell.h"

namespace zeltra::test {

// Records the files handed to the desktop and answers as prepared.
class RecordingShell final : public Shell {
public:
    bool Open(const QString& file) override;

    QStringList opened;
    bool answer = true;
};

} // namespace zeltra::test
