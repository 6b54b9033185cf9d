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

bool Meet(const std::set<std::string>& a, const std::set<std::string>& b)
{
    for (const std::string& key : a) {
        if (b.count(key) != 0) {
            return true;
        }
    }
    return false;
}

} // namespace

TargetClaims::TargetClaims(const std::vector<std::string>& sources, FileSystem& files)
    : sources_(sources), files_(files)
{
    for (const std::string& source : sources) {
        sourceKeys_.push_back(KeysOf(source));
        FileIdentity identity;
        if (!files.IdentifySource(source, identity)) {
            sourceIdentities_.push_back(identity);
        }
    }
}

std::vector<FileIdentity> TargetClaims::Sources() const
{
    return sourceIdentities_;
}

std::set<std::string> TargetClaims::KeysOf(const std::string& path)
{
    std::set<std::string> keys;
    PathStatus entry;
    if (!files_.Inspect(path, entry) && entry.kind != PathStatus::Kind::Missing) {
        keys.insert("file " + IdentityKey(entry.identity));
    }
    FileIdentity followed;
    if (entry.kind == PathStatus::Kind::Link && !files_.IdentifySource(path, followed)) {
        keys.insert("file " + IdentityKey(followed));
    }
    const std::string name = fs::path(path).filename().string();
    Descriptor folder;
    FileIdentity where;
    if (files_.OpenFolder(path, folder) || files_.IdentifyDescriptor(folder, where)) {
        // A folder that cannot be looked at: the path as given.
        keys.insert("name " + fs::path(path).lexically_normal().string());
    } else {
        keys.insert("in " + IdentityKey(where) + "/" + (files_.FoldsCase(folder) ? CaseFolded(name) : name));
    }
    return keys;
}

std::size_t TargetClaims::OtherSource(std::size_t index, const std::set<std::string>& keys) const
{
    for (std::size_t other = 0; other < sourceKeys_.size(); ++other) {
        // The same file given twice is no other source: its target is.
        if (other != index && Meet(keys, sourceKeys_[other]) && !Meet(sourceKeys_[index], sourceKeys_[other])) {
            return other;
        }
    }
    return sources_.size();
}

std::string TargetClaims::Claim(std::size_t index, const std::string& target)
{
    const std::string& source = sources_[index];
    const std::set<std::string> keys = KeysOf(target);
    for (const std::string& key : keys) {
        if (const auto owner = claimed_.find(key); owner != claimed_.end()) {
            return texts::TargetTakenBy(source, target, sources_[owner->second]);
        }
    }
    // A source that is its own target is left to the transform, which
    // refuses it.
    if (const std::size_t other = OtherSource(index, keys); other < sources_.size()) {
        return texts::TargetIsASource(source, target, sources_[other]);
    }
    for (const std::string& key : keys) {
        claimed_.emplace(key, index);
    }
    return {};
}

std::string TargetClaims::Refusal(std::size_t index, const std::string& target)
{
    const std::set<std::string> keys = KeysOf(target);
    if (const std::size_t other = OtherSource(index, keys); other < sources_.size()) {
        return texts::TargetIsASource(sources_[index], target, sources_[other]);
    }
    for (const std::string& key : keys) {
        if (const auto owner = written_.find(key); owner != written_.end() && owner->second != index) {
            return texts::TargetTakenBy(sources_[index], target, sources_[owner->second]);
        }
    }
    return {};
}

void TargetClaims::Written(std::size_t index, const std::string& target)
{
    for (const std::string& key : KeysOf(target)) {
        written_.emplace(key, index);
    }
}

} // namespace zeltra::cli
