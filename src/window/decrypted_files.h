#pragma once

#include <string>
#include <vector>

#include "file_system.h"

namespace zeltra {

// The files that decryptions of this run wrote, each with the identity it
// had when the decryption had written it. Removing them on exit removes only
// those that still are that very file, unchanged: never a file the program
// did not write, nor one that was changed or replaced since.
class DecryptedFiles {
public:
    explicit DecryptedFiles(FileSystem& fs) : fs_(fs) {}

    // A decryption has just written path. A path that cannot be identified
    // is not remembered, and so never removed.
    void Remember(const std::string& path);

    // Removes every remembered file that is still unchanged and forgets them
    // all. Failures are not reported: the program is ending.
    void RemoveUnchanged();

private:
    struct Written {
        std::string path;
        FileIdentity identity;
    };

    FileSystem& fs_;
    std::vector<Written> written_;
};

} // namespace zeltra
