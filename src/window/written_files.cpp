// SPDX-License-Identifier: GPL-3.0-or-later
#include "written_files.h"

#include <algorithm>

#include "decrypted_files.h"

namespace zeltra {

void WrittenFiles::Remember(const std::string& path, const FileIdentity& identity)
{
    // Any older entry for the same path is dropped first. Each path is therefore listed at most
    // once, and Unchanged compares against the identity from the latest write.
    written_.erase(
        std::remove_if(written_.begin(), written_.end(), [&path](const Written& w) { return w.path == path; }),
        written_.end());
    written_.push_back({path, identity});
}

bool WrittenFiles::Unchanged(const std::string& path) const
{
    const auto found =
        std::find_if(written_.begin(), written_.end(), [&path](const Written& w) { return w.path == path; });
    if (found == written_.end()) {
        return false;
    }
    FileIdentity now;
    // Identify signals success with a false result. A path it cannot identify counts as changed.
    // So does a file whose identity differs, or whose times TimesTellEdits rejects.
    return !fs_.Identify(path, now) && now == found->identity && TimesTellEdits(now);
}

} // namespace zeltra
