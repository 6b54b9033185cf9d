// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "io/file_system.h"

namespace zeltra {

// The files that transforms of this run wrote, encrypted or decrypted, each
// with the identity it had right after it was written. Such a file may be
// replaced again without asking as long as it is still that very file,
// unchanged, on a file system whose times show every edit.
class WrittenFiles {
public:
    explicit WrittenFiles(FileSystem& fs) : fs_(fs) {}

    // A transform has just written path, which had identity right after it
    // got its name.
    void Remember(const std::string& path, const FileIdentity& identity);

    // Whether path still names a file this run wrote, unchanged since.
    bool Unchanged(const std::string& path) const;

private:
    struct Written {
        std::string path;
        FileIdentity identity;
    };

    FileSystem& fs_;
    std::vector<Written> written_;
};

} // namespace zeltra
