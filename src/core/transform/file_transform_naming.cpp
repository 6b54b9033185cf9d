// SPDX-License-Identifier: GPL-3.0-or-later
// How the result of a run gets its name: on the disk first, then named in
// the target's folder, replacing only what was agreed to.
#include "transform/file_transform.h"

#include <system_error>
#include <utility>

#include "path_helpers.h"
#include "transform/target_folders.h"

namespace zeltra {
namespace {

// How often the naming looks again before it gives up on a name that keeps
// changing under it.
constexpr int NAMING_ROUNDS = 100;

} // namespace

// The data reach the disk before the file gets a name; the name is given in
// the folder opened at Begin, replacing only what was agreed to. Until then
// the file stays private (mode 0600, no list): a kill or a power cut at any
// step leaves no copy that others may read. Mode, owner and list come once
// it has its name, and the folder entry follows to the disk.
TransformStatus FileTransform::Commit(const TransformObserver& observer)
{
    // Standard output has no name to move into place and no folder to sync;
    // what it got of a source changed meanwhile is still said to be wrong.
    if (targetIsDescriptor_) {
        if (const std::error_code e = fs_.CloseWritten(temp_)) {
            return Fail(TransformError::WriteFailed, e);
        }
        return SourceChangedSinceBegin() ? Fail(TransformError::SourceChanged) : TransformStatus{};
    }
    if (const std::error_code e = fs_.Sync(temp_.get())) {
        return Fail(TransformError::WriteFailed, e);
    }
    // The sync may have taken long: an end asked for meanwhile leaves no
    // target, and a source changed meanwhile no mixed one.
    const StopFn& stop = observer.beforeNaming ? observer.beforeNaming : observer.stop;
    if (stop && stop()) {
        return Fail(TransformError::Interrupted);
    }
    if (SourceChangedSinceBegin()) {
        return Fail(TransformError::SourceChanged);
    }
    // held_ keeps the file, and its lock, from here on.
    if (const std::error_code e = fs_.CloseWritten(temp_)) {
        return Fail(TransformError::WriteFailed, e);
    }
    if (const TransformStatus placed = Place(); !placed.ok()) {
        return placed;
    }
    if (const TransformStatus given = GiveAttributes(); !given.ok()) {
        return given;
    }
    TellFingerprints();
    held_.reset();
    if (targetFolders_ != nullptr) {
        targetFolders_->Named(std::move(folder_), target_);
        return {};
    }
    if (const std::error_code e = fs_.SyncFolder(folder_)) {
        return {TransformError::FolderSyncFailed, e.value()};
    }
    return {};
}

// The named result gets its mode, owner and list through the descriptor
// held on it, and they follow its data to the disk. A failure here leaves
// the complete result in place, still private.
TransformStatus FileTransform::GiveAttributes()
{
    std::error_code e = fs_.SetAttributes(held_.get(), attributes_);
    if (!e) {
        e = fs_.SyncHeld(held_);
    }
    if (e) {
        Abort();
        return {TransformError::AttributesFailed, e.value()};
    }
    return {};
}

// A path source is still the file it was at Begin: the same file under its
// path, with the same size and times. An edit in place moves the change
// time, which nothing can set back.
bool FileTransform::SourceChangedSinceBegin()
{
    if (sourcePath_.empty()) {
        return false;
    }
    FileIdentity now;
    return fs_.IdentifySource(sourcePath_, now) || now != sourceIdentity_;
}

// Looks at the name right before each step that gives it: a missing name is
// given so that an existing one fails (and is looked at again); an existing
// one is replaced only while it is what was agreed to, and a replacement
// happens by a rename right after the last look. Between that look and the
// rename the kernel offers no check.
TransformStatus FileTransform::Place()
{
    bool linked = false;
    for (int round = 0; round < NAMING_ROUNDS; ++round) {
        PathStatus there;
        if (const std::error_code e = fs_.InspectAt(folder_, targetName_, there)) {
            return FailNaming(TransformError::CommitFailed, e);
        }
        if (there.kind == PathStatus::Kind::Missing) {
            const std::error_code e = fs_.NameNew(held_, folder_, tempName_, targetName_);
            if (!e) {
                tempName_.clear();
                return {};
            }
            if (e != std::errc::file_exists) {
                return FailNaming(TransformError::CommitFailed, e);
            }
            continue; // it appeared meanwhile
        }
        if (there.kind == PathStatus::Kind::Folder || there.kind == PathStatus::Kind::Other ||
            fs_.StandsForAStream(folder_, targetName_)) {
            return Fail(TransformError::TargetNotRegular);
        }
        if (confirmReplace_ && consent_ != there.identity) {
            if (!confirmReplace_(target_)) {
                return Fail(TransformError::NotReplaced);
            }
            consent_ = there.identity;
            continue;
        }
        if (!linked) {
            // A name beside the target, from which the rename replaces it.
            if (const std::error_code e = fs_.NameTemporary(held_, folder_, tempName_)) {
                return Fail(TransformError::CommitFailed, e);
            }
            linked = true;
            continue;
        }
        if (const std::error_code e = fs_.RenameAt(folder_, tempName_, targetName_)) {
            return FailNaming(TransformError::CommitFailed, e);
        }
        tempName_.clear();
        return {};
    }
    return Fail(TransformError::CommitFailed, std::make_error_code(std::errc::file_exists));
}

// The result's identity is taken through the file itself right after the
// naming (which changes its status), so that a later edit under the name,
// however soon, is seen as one.
void FileTransform::TellFingerprints()
{
    if (fingerprints_ == nullptr) {
        return;
    }
    FileIdentity result;
    // Without it the result counts as changed until its bytes say otherwise.
    if (fs_.IdentifyDescriptor(held_, result)) {
        result = FileIdentity{};
    }
    fingerprints_->source = {sourceIdentity_, sourceDigest_ ? sourceDigest_->Value() : Digest{}};
    fingerprints_->target = {result, targetDigest_ ? targetDigest_->Value() : Digest{}};
    fingerprints_->extensionField = extensionField_;
}

// FAT, exFAT and NTFS refuse some characters in names; Linux reports the
// refusal as a missing file (ENOENT) or an invalid argument (EINVAL),
// although the folder is right there. Said so, the person knows that
// another name helps.
TransformStatus FileTransform::FailNaming(TransformError otherwise, const std::error_code& systemError)
{
    const bool refusedKind =
        systemError == std::errc::no_such_file_or_directory || systemError == std::errc::invalid_argument;
    PathStatus folder;
    if (refusedKind && RefusedNameCharacter(targetName_) && !fs_.InspectAt(folder_, ".", folder) &&
        folder.kind == PathStatus::Kind::Folder && folder.links > 0) {
        return Fail(TransformError::TargetNameNotAllowed, systemError);
    }
    return Fail(otherwise, systemError);
}

} // namespace zeltra
