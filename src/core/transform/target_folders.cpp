// SPDX-License-Identifier: GPL-3.0-or-later
#include "transform/target_folders.h"

#include <algorithm>

namespace zeltra {
namespace {

// Device and inode of a folder; zeros when they cannot be read, which makes
// every such folder one.
std::pair<std::uint64_t, std::uint64_t> FolderId(FileSystem& fs, const Descriptor& folder)
{
    FileIdentity identity;
    if (fs.IdentifyDescriptor(folder, identity)) {
        return {0, 0};
    }
    return {identity.device, identity.inode};
}

} // namespace

bool TargetFolders::FirstVisit(const Descriptor& folder)
{
    return visited_.insert(FolderId(fs_, folder)).second;
}

void TargetFolders::Named(Descriptor folder, const std::string& target)
{
    const auto id = FolderId(fs_, folder);
    const bool known = std::any_of(pending_.begin(), pending_.end(), [&id](const Pending& p) { return p.id == id; });
    if (known) {
        return;
    }
    if (pending_.size() >= OPEN_FOLDERS) {
        SyncOldest();
    }
    pending_.push_back({std::move(folder), id, target});
}

void TargetFolders::SyncOldest()
{
    Pending& oldest = pending_.front();
    if (const std::error_code e = fs_.SyncFolder(oldest.folder)) {
        failures_.push_back({oldest.target, e.value()});
    }
    pending_.pop_front();
}

std::vector<TargetFolders::Failure> TargetFolders::SyncAll()
{
    while (!pending_.empty()) {
        SyncOldest();
    }
    std::vector<Failure> failures;
    failures.swap(failures_);
    return failures;
}

} // namespace zeltra
