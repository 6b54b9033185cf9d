#pragma once

#include <QString>

namespace zeltra {

// The desktop's request to open a file with the program associated with it.
class Shell {
public:
    virtual ~Shell() = default;
    // False when the desktop refused the request; true says only that it
    // was accepted.
    virtual bool Open(const QString& file) = 0;
};

} // namespace zeltra
