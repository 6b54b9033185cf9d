// SPDX-License-Identifier: GPL-3.0-or-later
#include "decrypted_files.h"

#include <algorithm>
#include <system_error>

#include "content_digest.h"
#include "format/zlt_format.h"
#include "key/check_value.h"
#include "transform/file_transform.h"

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

} // namespace

DecryptedFiles::~DecryptedFiles()
{
    Forget();
}

void DecryptedFiles::Remember(const std::string& path, const std::string& source, const KeySetting& key)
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
    if (fs_.Identify(path, w.identity)) {
        return;
    }
    w.path = path;
    w.digest = ContentDigest(fs_, path);
    w.source = source;
    // A source that cannot be looked at any more counts as changed at the end.
    if (!fs_.Identify(source, w.sourceIdentity)) {
        w.sourceDigest = ContentDigest(fs_, source);
    }
    w.extensionField = ReadLeadingBytes(source, EXTENSION_FIELD_LENGTH, fs_);
    if (w.extensionField.size() != EXTENSION_FIELD_LENGTH) {
        // The target was named after the field, so its end stands in.
        w.extensionField = ExtensionField(path);
    }
    w.key = key;
    written_.push_back(std::move(w));
}

DecryptedFiles::Condition DecryptedFiles::ConditionOf(const std::string& path, const FileIdentity& identity,
                                                      const std::optional<QByteArray>& digest)
{
    FileIdentity now;
    if (fs_.Identify(path, now)) {
        return Condition::Gone;
    }
    if (now == identity) {
        return Condition::Unchanged;
    }
    if (now.size != identity.size || !digest) {
        return Condition::Changed;
    }
    return ContentDigest(fs_, path) == digest ? Condition::Unchanged : Condition::Changed;
}

DecryptedFiles::Review DecryptedFiles::Examine(std::size_t i, const std::set<std::string>& claimed)
{
    Written& w = written_.at(i);
    Review review;
    review.path = w.path;
    review.source = w.source;
    review.condition = ConditionOf(w.path, w.identity, w.digest);
    if (claimed.count(w.source) != 0) {
        review.sourceCondition = Condition::Changed;
    } else if (!w.sourceDigest) {
        review.sourceCondition = Condition::Gone;
    } else {
        review.sourceCondition = ConditionOf(w.source, w.sourceIdentity, w.sourceDigest);
    }
    review.encryptTo = review.sourceCondition == Condition::Unchanged ? w.source : FreeNameBeside(w.source, claimed);
    return review;
}

// "brief.zlt" gives "brief (2).zlt", "brief (3).zlt", ...; a name that ends
// in "zlt" without a dot keeps it whole. The first name that is neither on
// disk nor claimed.
std::string DecryptedFiles::FreeNameBeside(const std::string& zlt, const std::set<std::string>& claimed)
{
    const bool dotted = zlt.size() >= ZLT_SUFFIX.size() &&
                        zlt.compare(zlt.size() - ZLT_SUFFIX.size(), ZLT_SUFFIX.size(), ZLT_SUFFIX) == 0;
    const std::string stem = dotted ? zlt.substr(0, zlt.size() - ZLT_SUFFIX.size()) : zlt;
    for (unsigned n = 2;; ++n) {
        const std::string candidate = stem + " (" + std::to_string(n) + ")" + ZLT_SUFFIX;
        FileIdentity ignored;
        if (claimed.count(candidate) == 0 && fs_.Identify(candidate, ignored) == std::errc::no_such_file_or_directory) {
            return candidate;
        }
    }
}

TransformStatus DecryptedFiles::Reencrypt(std::size_t i, const std::string& to)
{
    const Written& w = written_.at(i);
    return TransformFile(w.path, to, w.key, {}, fs_, w.extensionField);
}

void DecryptedFiles::RemoveUnchanged()
{
    for (const Written& w : written_) {
        if (ConditionOf(w.path, w.identity, w.digest) == Condition::Unchanged) {
            fs_.RemoveDurably(w.path);
        }
    }
    Forget();
}

void DecryptedFiles::Forget()
{
    for (Written& w : written_) {
        Wipe(w.key);
    }
    written_.clear();
}

} // namespace zeltra
