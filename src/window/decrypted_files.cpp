// SPDX-License-Identifier: GPL-3.0-or-later
#include "decrypted_files.h"

#include <algorithm>

#include "format/zlt_format.h"

namespace zeltra {

namespace {

// Overwrites the text's bytes before it is released; the volatile writes
// cannot be left out as stores to memory about to be freed.
void Wipe(std::string& text)
{
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[i] = '\0';
    }
    text.clear();
}

void Wipe(KeySetting& key)
{
    for (std::string& letter : key.walze) {
        Wipe(letter);
    }
    for (std::string& digit : key.walzeNr) {
        Wipe(digit);
    }
    Wipe(key.kennwort);
}

const std::string ZLT_SUFFIX = ".zlt";

// How often a new file beside the zlt file is tried when the free name
// found is taken by the time the file gets it.
constexpr int FREE_NAME_TRIES = 100;

} // namespace

// A file system that keeps whole seconds (ext2 and ext3 with small inodes,
// FAT) gives both times without nanoseconds; an edit within the same second
// leaves them as they were. Elsewhere both are zero once in 10^18 files.
bool TimesTellEdits(const FileIdentity& identity)
{
    return identity.modifiedNanoseconds != 0 || identity.changedNanoseconds != 0;
}

DecryptedFiles::~DecryptedFiles()
{
    Forget();
}

void DecryptedFiles::Remember(const std::string& path, const std::string& source, const KeySetting& key,
                              const RunFingerprints& run)
{
    // A later decryption into the same path replaced the earlier file.
    for (Written& w : written_) {
        if (w.path == path) {
            Wipe(w.key);
        }
    }
    written_.erase(
        std::remove_if(written_.begin(), written_.end(), [&path](const Written& w) { return w.path == path; }),
        written_.end());
    Written w;
    w.path = path;
    w.file = run.target;
    w.source = source;
    w.sourceFile = run.source;
    w.extensionField = run.extensionField;
    if (w.extensionField.size() != EXTENSION_FIELD_LENGTH) {
        // The target was named after the field, so its end stands in.
        w.extensionField = ExtensionField(path);
    }
    w.key = key;
    written_.push_back(std::move(w));
}

DecryptedFiles::Look DecryptedFiles::Compare(const std::string& path, const FileFingerprint& then,
                                             const Reading& reading) const
{
    FileIdentity now;
    if (const std::error_code e = fs_.Identify(path, now)) {
        const bool gone = e == std::errc::no_such_file_or_directory || e == std::errc::invalid_argument ||
                          e == std::errc::not_a_directory;
        return {gone ? Condition::Gone : Condition::Unknown, {}};
    }
    if (now == then.identity && TimesTellEdits(now)) {
        return {Condition::Unchanged, now};
    }
    if (now.size != then.identity.size) {
        return {Condition::Changed, {}};
    }
    if (!reading.allowed) {
        return {Condition::Unknown, {}};
    }
    FileFingerprint seen;
    if (const std::error_code e = FingerprintFile(fs_, path, seen, reading.stop)) {
        // Written while it was read: someone is at work on it.
        return {e == std::errc::resource_unavailable_try_again ? Condition::Changed : Condition::Unknown, {}};
    }
    if (seen.digest != then.digest) {
        return {Condition::Changed, {}};
    }
    return {Condition::Unchanged, seen.identity};
}

DecryptedFiles::Look DecryptedFiles::LookAtFile(std::size_t i, const Reading& reading) const
{
    const Written& w = written_.at(i);
    return Compare(w.path, w.file, reading);
}

DecryptedFiles::Look DecryptedFiles::LookAtSource(std::size_t i, const Reading& reading) const
{
    const Written& w = written_.at(i);
    return Compare(w.source, w.sourceFile, reading);
}

// Between this last look and the deletion the kernel offers no check: the
// gap is as short as the two system calls.
std::error_code DecryptedFiles::RemoveIfStill(std::size_t i, const FileIdentity& seen)
{
    const Written& w = written_.at(i);
    FileIdentity now;
    if (fs_.Identify(w.path, now) || now != seen) {
        return std::make_error_code(std::errc::resource_unavailable_try_again);
    }
    return fs_.RemoveDurably(w.path);
}

std::string DecryptedFiles::FreeNameBeside(std::size_t i, const std::set<std::string>& taken) const
{
    const std::string& zlt = written_.at(i).source;
    const bool dotted = zlt.size() >= ZLT_SUFFIX.size() &&
                        zlt.compare(zlt.size() - ZLT_SUFFIX.size(), ZLT_SUFFIX.size(), ZLT_SUFFIX) == 0;
    const std::string stem = dotted ? zlt.substr(0, zlt.size() - ZLT_SUFFIX.size()) : zlt;
    for (unsigned n = 2;; ++n) {
        const std::string candidate = stem + " (" + std::to_string(n) + ")" + ZLT_SUFFIX;
        if (taken.count(candidate) != 0) {
            continue;
        }
        PathStatus there;
        // A folder that cannot be looked into: the encryption says why.
        if (fs_.Inspect(candidate, there) || there.kind == PathStatus::Kind::Missing) {
            return candidate;
        }
    }
}

TransformStatus DecryptedFiles::Reencrypt(std::size_t i, bool intoSource, const Reading& reading,
                                          const TransformObserver& observer, std::string& written)
{
    RunFingerprints run;
    TransformStatus status{TransformError::NotReplaced};
    if (intoSource && LookAtSource(i, reading).condition == Condition::Unchanged) {
        TransformObserver intoSource = observer;
        // Asked when the run begins and again at the naming, whenever what
        // is there is not what was agreed to.
        intoSource.confirmReplace = [this, i, &reading](const std::string&) {
            return LookAtSource(i, reading).condition == Condition::Unchanged;
        };
        written = written_.at(i).source;
        status = EncryptInto(i, written, intoSource, run);
    }
    std::set<std::string> taken;
    TransformObserver intoNewFile = observer;
    // A file under the free name, there from the start or come meanwhile.
    intoNewFile.confirmReplace = [](const std::string&) { return false; };
    for (int tries = 0; status.error == TransformError::NotReplaced && tries < FREE_NAME_TRIES; ++tries) {
        written = FreeNameBeside(i, taken);
        taken.insert(written);
        status = EncryptInto(i, written, intoNewFile, run);
    }
    if (!status.ok()) {
        return status;
    }
    Written& w = written_.at(i);
    w.file = run.source;
    w.source = written;
    w.sourceFile = run.target;
    return status;
}

TransformStatus DecryptedFiles::EncryptInto(std::size_t i, const std::string& to, const TransformObserver& observer,
                                            RunFingerprints& run)
{
    const Written& w = written_.at(i);
    TransformSettings settings;
    settings.extensionField = w.extensionField;
    settings.fingerprints = &run;
    return TransformEnds(TransformEnd::Path(w.path), TransformEnd::Path(to), PrepareKey(w.key), observer, settings,
                         fs_);
}

void DecryptedFiles::Forget()
{
    for (Written& w : written_) {
        Wipe(w.key);
    }
    written_.clear();
}

} // namespace zeltra
