// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <vector>

#include "io/file_system.h"

namespace zeltra::cli {

// Keeps the sources of one run from overwriting each other: a target may be
// written only once in a run, and never onto another source of the run.
// Files are compared by what they are, not by their names: an existing
// target by its device and inode (what a folder that ignores case finds
// under another spelling, what a link leads to), a target that does not
// exist yet by its folder's identity and its name as the folder's file
// system stores it (folded where it ignores case).
class TargetClaims {
public:
    TargetClaims(const std::vector<std::string>& sources, FileSystem& files);

    // Claims the target of sources[index]. Returns a German message naming
    // both sources when another source of the run already owns the target or
    // is the target; nothing is claimed then.
    std::string Claim(std::size_t index, const std::string& target);

    // The files the sources lead to, those that exist: no cleaning of
    // leftovers takes them while the run has yet to read them.
    std::vector<FileIdentity> Sources() const;

    // Which source the existing file with identity is, if any; -1 if none.
    long SourceOf(const FileIdentity& identity) const;

private:
    // The identity key of a target: what it is, or where it would be.
    std::string KeyOf(const std::string& target);

    const std::vector<std::string>& sources_;
    FileSystem& files_;
    // Device and inode of each source: the entry itself and, for a link,
    // what it leads to; unknown where it cannot be looked at.
    std::vector<std::vector<FileIdentity>> sourceIds_;
    std::map<std::string, std::size_t> claimed_; // target key -> source
};

// Whether two identities are the same file (device and inode).
bool SameFileIdentity(const FileIdentity& a, const FileIdentity& b);

} // namespace zeltra::cli
