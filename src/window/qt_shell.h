#pragma once

#include "shell.h"

namespace zeltra {

// Opens files through Qt's desktop services (on Linux the desktop's handler,
// xdg-open).
class QtShell final : public Shell {
public:
    bool Open(const QString& file) override;
};

} // namespace zeltra
