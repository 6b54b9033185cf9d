// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

namespace zeltra {

// The desktop's request to open a file with the program associated with it.
class Shell {
public:
    // Called when the file could not be opened: no program is associated
    // with it, or the desktop's opener failed. It may come at once or later,
    // from the event loop, once the opener has ended.
    using Failed = std::function<void()>;

    virtual ~Shell() = default;
    virtual void Open(const QString& file, Failed failed) = 0;
};

} // namespace zeltra
