// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "io/access_list.h"

namespace zeltra {

// What tells a file at a path from any other: the file itself (device and
// inode), its size, its last modification and its last change (the status
// change time, which every write, chmod, rename and link moves on and which
// no call can set back). Two equal identities taken at different times mean
// that the path still names the same, unchanged file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    bool operator==(const FileIdentity& other) const;
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// What a path names, seen without following a symbolic link at its end
// (Inspect) or as the file that was opened (OpenSource).
struct PathStatus {
    enum class Kind { Missing, Regular, Folder, Link, Other };
    Kind kind = Kind::Missing;
    unsigned mode = 0; // permission bits (rwx for owner, group, others)
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint64_t size = 0;
    std::uint64_t links = 0; // its names; 0 for a folder removed while it is open
    // Device, inode, size and times of what is there, whatever its kind.
    FileIdentity identity;
};

// What a written file is to have once it has its name: permission bits,
// optionally the owner and group (of the file it replaces) or the group
// alone (of the file it is made from), and the access control list of the
// file it replaces or is made from, if any.
struct FileAttributes {
    unsigned mode = 0600;
    bool keepOwner = false; // give the file owner and group
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    AccessList access;
    // access is all the file is to have: where it is empty, not even a list
    // that the file took over from its folder's default list when made.
    bool exactAccess = false;
    // give the file group alone (a new file, its source's group)
    bool keepGroup = false;
};

// What a look for leftovers of earlier runs removed: named temporary files
// of runs that ended without cleaning up (killed, the power lost).
struct Leftovers {
    std::size_t count = 0;
    std::uint64_t bytes = 0;
};

// How old a temporary file must be before it can be a leftover: a run locks
// its file right after creating it, so a younger unlocked one may be a live
// run's that is about to.
constexpr std::chrono::seconds LEFTOVER_AGE{10};

} // namespace zeltra
