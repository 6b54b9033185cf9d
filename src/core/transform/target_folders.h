// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "io/descriptor.h"
#include "io/file_system.h"

namespace zeltra {

// The target folders of a run of many files. Each folder is looked through
// for leftovers of earlier runs once, when the first file goes there, and
// synced once after its files have their names, instead of once per file:
// the sources stay until the end, so a crash before that loses nothing.
class TargetFolders {
public:
    explicit TargetFolders(FileSystem& fs) : fs_(fs) {}
    ~TargetFolders() = default;
    TargetFolders(const TargetFolders&) = delete;
    TargetFolders& operator=(const TargetFolders&) = delete;

    // Whether folder is met for the first time in this run (its leftovers
    // are still to be removed); from now on it is known.
    bool FirstVisit(const Descriptor& folder);

    // A file got the name target in folder; the folder is synced later. At
    // most OPEN_FOLDERS folders are kept open: the one kept longest is synced
    // first when another comes.
    void Named(Descriptor folder, const std::string& target);

    // A folder that could not be synced: one of its targets, and the errno.
    struct Failure {
        std::string target;
        int systemError = 0;
    };

    // Syncs every folder not yet synced; the failures, also of folders
    // synced early.
    std::vector<Failure> SyncAll();

    static constexpr std::size_t OPEN_FOLDERS = 64;

private:
    struct Pending {
        Descriptor folder;
        std::pair<std::uint64_t, std::uint64_t> id; // device and inode
        std::string target;
    };

    void SyncOldest();

    FileSystem& fs_;
    std::set<std::pair<std::uint64_t, std::uint64_t>> visited_;
    std::deque<Pending> pending_;
    std::vector<Failure> failures_;
};

} // namespace zeltra
