// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <vector>

namespace zeltra::cli {

// Keeps the sources of one run from overwriting each other: a target may be
// written only once in a run, and never onto another source of the run.
// Paths are compared by where they lead: the folder with its symbolic links
// resolved, plus the file name; a target need not exist yet.
class TargetClaims {
public:
    explicit TargetClaims(const std::vector<std::string>& sources);

    // Claims the target of sources[index]. Returns a German message naming
    // both sources when another source of the run already owns the target or
    // is the target; nothing is claimed then.
    std::string Claim(std::size_t index, const std::string& target);

private:
    const std::vector<std::string>& sources_;
    std::multimap<std::string, std::size_t> sourceAt_; // resolved path -> source
    std::map<std::string, std::size_t> claimed_;       // resolved target -> source
};

} // namespace zeltra::cli
