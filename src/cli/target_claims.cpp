// SPDX-License-Identifier: GPL-3.0-or-later
#include "target_claims.h"

#include <filesystem>
#include <system_error>

#include "cli_texts.h"
#include "text_helpers.h"

namespace zeltra::cli {
namespace {

namespace fs = std::filesystem;

std::string IdentityKey(const FileIdentity& identity)
{
    return std::to_string(identity.device) + ":" + std::to_string(identity.inode);
}

// What path is: the entry itself and, where it is a link, what it leads to.
std::vector<FileIdentity> IdentitiesOf(FileSystem& files, const std::string& path)
{
    std::vector<FileIdentity> identities;
    PathStatus entry;
    if (!files.Inspect(path, entry) && entry.kind != PathStatus::Kind::Missing) {
        identities.push_back(entry.identity);
    }
    FileIdentity followed;
    if (entry.kind == PathStatus::Kind::Link && !files.IdentifySource(path, followed)) {
        identities.push_back(followed);
    }
    return identities;
}

} // namespace

bool SameFileIdentity(const FileIdentity& a, const FileIdentity& b)
{
    return a.device == b.device && a.inode == b.inode;
}

TargetClaims::TargetClaims(const std::vector<std::string>& sources, FileSystem& files)
    : sources_(sources), files_(files)
{
    for (const std::string& source : sources) {
        sourceIds_.push_back(IdentitiesOf(files, source));
    }
}

std::vector<FileIdentity> TargetClaims::Sources() const
{
    std::vector<FileIdentity> all;
    for (const auto& ids : sourceIds_) {
        all.insert(all.end(), ids.begin(), ids.end());
    }
    return all;
}

long TargetClaims::SourceOf(const FileIdentity& identity) const
{
    for (std::size_t i = 0; i < sourceIds_.size(); ++i) {
        for (const FileIdentity& id : sourceIds_[i]) {
            if (SameFileIdentity(id, identity)) {
                return static_cast<long>(i);
            }
        }
    }
    return -1;
}

std::string TargetClaims::KeyOf(const std::string& target)
{
    PathStatus entry;
    if (!files_.Inspect(target, entry) && entry.kind != PathStatus::Kind::Missing) {
        return "file " + IdentityKey(entry.identity);
    }
    const std::string name = fs::path(target).filename().string();
    Descriptor folder;
    FileIdentity where;
    if (files_.OpenFolder(target, folder) || files_.IdentifyDescriptor(folder, where)) {
        // A folder that cannot be looked at: its name as given.
        return "name " + fs::path(target).lexically_normal().string();
    }
    return "new " + IdentityKey(where) + "/" + (files_.FoldsCase(folder) ? CaseFolded(name) : name);
}

std::string TargetClaims::Claim(std::size_t index, const std::string& target)
{
    const std::string& source = sources_[index];
    const std::string key = KeyOf(target);
    if (const auto owner = claimed_.find(key); owner != claimed_.end()) {
        return texts::TargetTakenBy(source, target, sources_[owner->second]);
    }
    // The same file given twice is caught above, by its target; a source
    // that is its own target is left to the transform, which refuses it.
    for (const FileIdentity& at : IdentitiesOf(files_, target)) {
        for (std::size_t other = 0; other < sourceIds_.size(); ++other) {
            if (other == index) {
                continue;
            }
            bool same = false;
            bool duplicate = false;
            for (const FileIdentity& id : sourceIds_[other]) {
                same = same || SameFileIdentity(id, at);
                for (const FileIdentity& own : sourceIds_[index]) {
                    duplicate = duplicate || SameFileIdentity(id, own);
                }
            }
            if (same && !duplicate) {
                return texts::TargetIsASource(source, target, sources_[other]);
            }
        }
    }
    claimed_.emplace(key, index);
    return {};
}

} // namespace zeltra::cli
