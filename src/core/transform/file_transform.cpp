// SPDX-License-Identifier: GPL-3.0-or-later
#include "transform/file_transform.h"

#include <filesystem>
#include <system_error>

#include <fcntl.h>

#include "format/zlt_format.h"
#include "key/key_entry.h"
#include "transform/target_folders.h"

namespace zeltra {
namespace {

TransformError SourceErrorFor(const std::error_code& error)
{
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
        return TransformError::SourceMissing;
    }
    if (error == std::errc::is_a_directory || error == std::errc::invalid_argument) {
        return TransformError::SourceNotRegular;
    }
    return TransformError::SourceUnreadable;
}

// A source that is no regular file is named as such; the system's reason
// (EINVAL, set by the file layer) would add nothing.
std::error_code SourceReason(const std::error_code& error)
{
    return error == std::errc::invalid_argument ? std::error_code{} : error;
}

// Reads a zlt header from file and compares its check field with check:
// None when they match, WrongKey when not, NotZltFile for a file too short or
// a field that is not ten digits. header, if given, gets the bytes read.
TransformStatus ReadHeaderCheck(FileSystem& fs, std::FILE* file, CheckValue check, std::string* header = nullptr)
{
    unsigned char bytes[HEADER_LENGTH];
    std::size_t got = 0;
    if (const std::error_code e = fs.Read(file, bytes, HEADER_LENGTH, got)) {
        return {TransformError::SourceUnreadable, e.value()};
    }
    if (header != nullptr) {
        header->assign(reinterpret_cast<const char*>(bytes), got);
    }
    if (got < HEADER_LENGTH) {
        return {TransformError::NotZltFile, 0};
    }
    const std::string field(reinterpret_cast<const char*>(bytes) + EXTENSION_FIELD_LENGTH, CHECK_FIELD_LENGTH);
    const std::optional<CheckValue> stored = ParseCheckField(field);
    if (!stored) {
        return {TransformError::NotZltFile, 0};
    }
    return {*stored == check ? TransformError::None : TransformError::WrongKey, 0};
}

// The target's name in its folder.
std::string NameInFolder(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

} // namespace

FileTransform::FileTransform(FileSystem& fs) : fs_(fs) {}

FileTransform::~FileTransform()
{
    Abort();
}

TransformStatus FileTransform::Fail(TransformError error, const std::error_code& systemError)
{
    Abort();
    return {error, systemError.value()};
}

void FileTransform::Abort()
{
    source_.reset();
    temp_.reset();
    // The temporary name goes while the lock still keeps other runs off it.
    if (!tempName_.empty() && folder_) {
        fs_.RemoveAt(folder_, tempName_);
    }
    tempName_.clear();
    held_.reset();
    folder_.reset();
    folderError_ = {};
    consent_.reset();
}

TransformStatus FileTransform::Begin(const std::string& source, const std::string& target, CheckValue check,
                                     const ConfirmReplaceFn& confirmReplace,
                                     const std::optional<std::string>& extensionField)
{
    TransformObserver observer;
    observer.confirmReplace = confirmReplace;
    TransformSettings settings;
    settings.extensionField = extensionField;
    return Begin(TransformEnd::Path(source), TransformEnd::Path(target), check, observer, settings);
}

TransformStatus FileTransform::Begin(const TransformEnd& source, const TransformEnd& target, CheckValue check,
                                     const TransformObserver& observer, const TransformSettings& settings)
{
    Abort();
    target_ = target.path;
    targetName_ = NameInFolder(target.path);
    targetIsDescriptor_ = target.isDescriptor();
    lengthKnown_ = !source.isDescriptor();
    sourcePath_ = source.isDescriptor() ? std::string() : source.path;
    confirmReplace_ = observer.confirmReplace;
    targetFolders_ = settings.targetFolders;
    keep_ = settings.keep;
    FollowBytes(!source.isDescriptor() && !target.isDescriptor() ? settings.fingerprints : nullptr);
    // A result file waits for the disk: after every chunk its write-back
    // starts, and there one thread writing while the other reads ahead
    // (ChunkWriter) measured faster. Whole chunks on two threads are for
    // a descriptor target, where the bytes only have to reach the page
    // cache or a pipe.
    readOnTwoThreads_ = settings.readOnTwoThreads && lengthKnown_ && target.isDescriptor();
    if (settings.direction) {
        direction_ = *settings.direction;
    } else {
        const bool encryptedName = !source.isDescriptor() && IsEncryptedName(source.path);
        direction_ = !settings.extensionField && encryptedName ? Direction::Decrypt : Direction::Encrypt;
    }

    PathStatus targetStatus;
    if (const TransformStatus opened = OpenSource(source, target, targetStatus); !opened.ok()) {
        return opened;
    }
    if (direction_ == Direction::Decrypt) {
        if (const TransformStatus checked = CheckHeader(check); !checked.ok()) {
            return checked;
        }
    }
    if (const TransformStatus opened = OpenTarget(target, observer, targetStatus); !opened.ok()) {
        return opened;
    }
    if (direction_ == Direction::Encrypt) {
        const std::string field = settings.extensionField.value_or(ExtensionField(source.path));
        const std::string header = field + FormatCheckValue(check);
        const auto* bytes = reinterpret_cast<const unsigned char*>(header.data());
        if (const std::error_code e = fs_.Write(temp_.get(), bytes, header.size())) {
            return Fail(TransformError::WriteFailed, e);
        }
        if (targetDigest_) {
            targetDigest_->Update(bytes, header.size());
        }
    }
    return {};
}

// Opens the source after checking that source and target are two files and
// that a target path may be written; targetStatus tells what the target path
// names (Missing for a descriptor).
TransformStatus FileTransform::OpenSource(const TransformEnd& source, const TransformEnd& target,
                                          PathStatus& targetStatus)
{
    if (!source.isDescriptor()) {
        std::uint64_t size = 0;
        if (const std::error_code e = fs_.RegularFileSize(source.path, size)) {
            return Fail(SourceErrorFor(e), SourceReason(e));
        }
    }
    bool sameFile = false;
    if (!source.isDescriptor() && !target.isDescriptor()) {
        sameFile = fs_.SameFile(source.path, target.path);
    } else if (source.isDescriptor() != target.isDescriptor()) {
        sameFile = fs_.SameFileAsDescriptor(source.isDescriptor() ? target.path : source.path,
                                            source.isDescriptor() ? source.descriptor : target.descriptor);
    } else {
        // Reading a file while appending to it would never end.
        sameFile = fs_.SameFileDescriptors(source.descriptor, target.descriptor);
    }
    if (sameFile) {
        return Fail(TransformError::SameFile);
    }
    targetStatus = PathStatus{};
    AccessList targetAccess;
    if (!target.isDescriptor()) {
        if (const TransformStatus looked = LookAtTarget(target.path, targetStatus, targetAccess); !looked.ok()) {
            return looked;
        }
    }
    PathStatus sourceStatus;
    if (source.isDescriptor()) {
        if (const std::error_code e = fs_.OpenDescriptor(source.descriptor, "rb", source_)) {
            return Fail(TransformError::SourceUnreadable, e);
        }
        // A new file from a stream gets what a shell's redirection gives it.
        sourceStatus.mode = 0666;
        // A file behind the stream is still one the cleaning must not take.
        if (const Descriptor copy(::fcntl(::fileno(source_.get()), F_DUPFD_CLOEXEC, 0)); copy) {
            FileIdentity behind;
            if (!fs_.IdentifyDescriptor(copy, behind)) {
                keep_.push_back(behind);
            }
        }
    } else if (const std::error_code e = fs_.OpenSource(source.path, source_, sourceStatus)) {
        return Fail(SourceErrorFor(e), SourceReason(e));
    }
    sourceIdentity_ = sourceStatus.identity;
    if (!source.isDescriptor()) {
        keep_.push_back(sourceIdentity_);
    }
    if (targetStatus.kind == PathStatus::Kind::Regular) {
        // Exactly the replaced file's list, not its folder's default one.
        attributes_ = {targetStatus.mode, true, targetStatus.owner, targetStatus.group, targetAccess, true};
    } else {
        // A new file takes over the source's access control list and group,
        // as a copy keeping its permissions does, limited by the umask like
        // the bits; its folder has no say (a default list, a setgid group):
        // no one reads the copy who could not read the source.
        attributes_ = {sourceStatus.mode & ~CurrentUmask(), false, 0, 0, {}, false};
        if (!source.isDescriptor()) {
            attributes_.group = sourceStatus.group;
            attributes_.keepGroup = true;
            attributes_.exactAccess = true;
            if (const std::error_code e = fs_.AccessListOf(::fileno(source_.get()), attributes_.access)) {
                return Fail(TransformError::SourceUnreadable, e);
            }
        }
    }
    // The length of the file as opened; a later change of it is an error.
    payloadLength_ = lengthKnown_ ? sourceStatus.size : 0;
    return {};
}

// Opens the target's folder, where every later step happens, and looks at
// what is under the target name there, and at its access control list.
TransformStatus FileTransform::LookAtTarget(const std::string& path, PathStatus& status, AccessList& access)
{
    if (const std::error_code e = fs_.OpenFolder(path, folder_)) {
        // A missing folder is reported where the temporary file would be
        // made, after the source and its header have had their say.
        if (e != std::errc::no_such_file_or_directory) {
            return Fail(TransformError::TargetNotWritable, e);
        }
        folderError_ = e;
        return {};
    }
    if (const std::error_code e = fs_.InspectWithAccessListAt(folder_, targetName_, status, access)) {
        return FailNaming(TransformError::TargetNotWritable, e);
    }
    // A path ending in a separator names its folder.
    if (targetName_.empty() || status.kind == PathStatus::Kind::Folder || status.kind == PathStatus::Kind::Other ||
        (status.kind != PathStatus::Kind::Missing && fs_.StandsForAStream(folder_, targetName_))) {
        return Fail(TransformError::TargetNotRegular);
    }
    return {};
}

// Reads the header of an encrypted source and refuses a wrong key before the
// target is touched.
TransformStatus FileTransform::CheckHeader(CheckValue check)
{
    std::string header;
    const TransformStatus checked = ReadHeaderCheck(fs_, source_.get(), check, &header);
    if (!checked.ok()) {
        return Fail(checked.error, std::error_code(checked.systemError, std::generic_category()));
    }
    if (sourceDigest_) {
        sourceDigest_->Update(reinterpret_cast<const unsigned char*>(header.data()), header.size());
    }
    if (fingerprints_ != nullptr) {
        extensionField_ = header.substr(0, EXTENSION_FIELD_LENGTH);
    }
    if (lengthKnown_) {
        payloadLength_ -= HEADER_LENGTH;
    }
    return {};
}

TransformStatus FileTransform::OpenTarget(const TransformEnd& target, const TransformObserver& observer,
                                          const PathStatus& targetStatus)
{
    if (target.isDescriptor()) {
        if (const std::error_code e = fs_.OpenDescriptor(target.descriptor, "wb", temp_)) {
            return Fail(TransformError::TargetNotWritable, e);
        }
        return {};
    }
    // The check value lets a small share of wrong key settings pass, so a
    // file under the target name is replaced only when the caller agrees.
    if (targetStatus.kind != PathStatus::Kind::Missing) {
        if (confirmReplace_ && !confirmReplace_(target.path)) {
            return Fail(TransformError::NotReplaced);
        }
        consent_ = targetStatus.identity;
    }
    if (folderError_) {
        const std::error_code missing = folderError_; // Fail forgets it
        return Fail(TransformError::TargetNotWritable, missing);
    }
    RemoveLeftovers(observer);
    if (const std::error_code e = fs_.CreateTemporary(folder_, tempName_, temp_)) {
        return Fail(TransformError::TargetNotWritable, e);
    }
    if (const std::error_code e = fs_.HoldWritten(temp_.get(), held_)) {
        return Fail(TransformError::TargetNotWritable, e);
    }
    return {};
}

// Leftovers of killed runs take the room a result needs: they go before the
// temporary file is made. In a run of many files each folder is looked
// through once.
void FileTransform::RemoveLeftovers(const TransformObserver& observer)
{
    if (targetFolders_ != nullptr && !targetFolders_->FirstVisit(folder_)) {
        return;
    }
    Leftovers removed;
    // A folder that cannot be listed has none to remove.
    if (!fs_.RemoveLeftovers(folder_, keep_, removed) && removed.count > 0 && observer.leftoversRemoved) {
        observer.leftoversRemoved(removed.count, removed.bytes);
    }
}

TransformStatus FileTransform::Run(const Keystream& keystream, const TransformObserver& observer)
{
    if (!source_ || !temp_) {
        return Fail(TransformError::SourceUnreadable, std::make_error_code(std::errc::bad_file_descriptor));
    }
    const Keystream upper = UpperKeystream(keystream);
    const TransformStatus streamed = MovesInTurns() ? StreamInTurns(upper, observer) : Stream(upper, observer);
    if (!streamed.ok()) {
        return Fail(streamed.error, std::error_code(streamed.systemError, std::generic_category()));
    }
    if (lengthKnown_) {
        if (const TransformStatus ends = CheckSourceEnds(); !ends.ok()) {
            return Fail(ends.error, std::error_code(ends.systemError, std::generic_category()));
        }
    }
    source_.reset();
    return Commit(observer);
}

void FileTransform::FollowBytes(RunFingerprints* fingerprints)
{
    fingerprints_ = fingerprints;
    sourceDigest_.reset();
    targetDigest_.reset();
    extensionField_.clear();
    if (fingerprints_ != nullptr && fingerprints_->digests) {
        sourceDigest_ = std::make_unique<ContentDigest>();
        targetDigest_ = std::make_unique<ContentDigest>();
    }
}

PreparedKey PrepareKey(const KeySetting& key)
{
    return {KeyGen(key), SchluesselTest(key)};
}

TransformStatus TransformFile(const std::string& source, const std::string& target, const PreparedKey& key,
                              const TransformObserver& observer, FileSystem& fs,
                              const std::optional<std::string>& extensionField)
{
    TransformSettings settings;
    settings.extensionField = extensionField;
    return TransformEnds(TransformEnd::Path(source), TransformEnd::Path(target), key, observer, settings, fs);
}

TransformStatus TransformEnds(const TransformEnd& source, const TransformEnd& target, const PreparedKey& key,
                              const TransformObserver& observer, const TransformSettings& settings, FileSystem& fs)
{
    FileTransform transform(fs);
    const TransformStatus begun = transform.Begin(source, target, key.check, observer, settings);
    if (!begun.ok()) {
        return begun;
    }
    if (observer.begun) {
        observer.begun(transform.direction(), transform.payloadLength());
    }
    return transform.Run(key.keystream, observer);
}

TransformStatus TransformFile(const std::string& source, const std::string& target, const KeySetting& key,
                              const TransformObserver& observer, FileSystem& fs,
                              const std::optional<std::string>& extensionField)
{
    if (const TransformStatus usable = KeySettingStatus(key); !usable.ok()) {
        return usable;
    }
    return TransformFile(source, target, PrepareKey(key), observer, fs, extensionField);
}

TransformStatus CheckHeader(const std::string& path, CheckValue check, FileSystem& fs)
{
    if (!IsEncryptedName(path)) {
        return {TransformError::NotZltFile, 0};
    }
    FileSystem::File file;
    PathStatus status;
    if (const std::error_code e = fs.OpenSource(path, file, status)) {
        return {SourceErrorFor(e), SourceReason(e).value()};
    }
    return ReadHeaderCheck(fs, file.get(), check);
}

} // namespace zeltra
