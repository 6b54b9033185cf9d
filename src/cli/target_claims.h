// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "io/file_system.h"

namespace zeltra::cli {

// Keeps the sources of one run from overwriting each other: a target may be
// written only once in a run, and never onto another source of the run.
// Files are compared by what they are, not by how their names are spelt:
// by device and inode where they exist (what a link leads to, what a folder
// finds under another spelling), and by their folder's identity and their
// name as that folder stores it (folded where its file system ignores case:
// exfat-fuse gives one file another inode under each spelling).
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

    // Why target, as it is now, must not be replaced by the result of
    // sources[index]: it is another source, or a result written for
    // another source (Written). Empty when it may be.
    std::string Refusal(std::size_t index, const std::string& target);
    // The result of sources[index] now stands under target.
    void Written(std::size_t index, const std::string& target);

private:
    // What path is and where: the keys under which two spellings of one file
    // meet.
    std::set<std::string> KeysOf(const std::string& path);
    // The other source that keys name, if any; sources.size() if none.
    std::size_t OtherSource(std::size_t index, const std::set<std::string>& keys) const;

    const std::vector<std::string>& sources_;
    FileSystem& files_;
    std::vector<std::set<std::string>> sourceKeys_;
    std::vector<FileIdentity> sourceIdentities_;
    std::map<std::string, std::size_t> claimed_; // target key -> source
    std::map<std::string, std::size_t> written_; // result key -> source
};

} // namespace zeltra::cli
