// SPDX-License-Identifier: GPL-3.0-or-later
#include "target_claims.h"

#include <filesystem>
#include <system_error>

#include "cli_texts.h"

namespace zeltra::cli {
namespace {

namespace fs = std::filesystem;

// The folder entry that path names: its folder as the system resolves it,
// then its own name (a symbolic link there is not followed, as a new file
// replaces the link, not what it points to).
std::string ResolvedEntry(const std::string& path)
{
    const fs::path given(path);
    const fs::path folder = given.has_parent_path() ? given.parent_path() : fs::path(".");
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(folder, error);
    if (error) {
        resolved = fs::absolute(folder, error);
    }
    return (resolved / given.filename()).lexically_normal().string();
}

// The file that path leads to, all links followed; empty when there is none.
std::string ResolvedFile(const std::string& path)
{
    std::error_code error;
    const fs::path resolved = fs::canonical(path, error);
    return error ? std::string() : resolved.string();
}

} // namespace

TargetClaims::TargetClaims(const std::vector<std::string>& sources) : sources_(sources)
{
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::string entry = ResolvedEntry(sources[i]);
        const std::string file = ResolvedFile(sources[i]);
        sourceAt_.emplace(entry, i);
        if (!file.empty() && file != entry) {
            sourceAt_.emplace(file, i);
        }
    }
}

std::string TargetClaims::Claim(std::size_t index, const std::string& target)
{
    const std::string& source = sources_[index];
    const std::string key = ResolvedEntry(target);
    if (const auto owner = claimed_.find(key); owner != claimed_.end()) {
        return texts::TargetTakenBy(source, target, sources_[owner->second]);
    }
    // The same file given twice is caught above, by its target; a source
    // that is its own target is left to the transform, which refuses it.
    const auto [first, last] = sourceAt_.equal_range(key);
    for (auto it = first; it != last; ++it) {
        if (it->second != index && ResolvedEntry(sources_[it->second]) != ResolvedEntry(source)) {
            return texts::TargetIsASource(source, target, sources_[it->second]);
        }
    }
    claimed_.emplace(key, index);
    return {};
}

} // namespace zeltra::cli
