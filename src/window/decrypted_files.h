// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "io/file_system.h"
#include "key/keystream.h"
#include "transform/transform_error.h"

namespace zeltra {

// The files that decryptions of this run wrote. For each the program keeps
// what it needs at the end: the identity and the content digest the file had
// when the decryption had written it, the zlt file it came from with that
// file's identity, digest and extension field, and the key setting that
// decrypted it. The key settings live in memory only and are overwritten
// when a file is forgotten.
//
// A file is unchanged while it holds the bytes the decryption wrote, even
// when an editor saved it again or replaced it by a copy; it is changed when
// its bytes differ. Whatever is not a regular file under the path any more
// is never touched.
class DecryptedFiles {
public:
    explicit DecryptedFiles(FileSystem& fs) : fs_(fs) {}
    ~DecryptedFiles();
    DecryptedFiles(const DecryptedFiles&) = delete;
    DecryptedFiles& operator=(const DecryptedFiles&) = delete;

    // A decryption of source with key has just written path. A path that
    // cannot be identified is not remembered, and so never touched.
    void Remember(const std::string& path, const std::string& source, const KeySetting& key);

    enum class Condition { Gone, Unchanged, Changed };

    // One remembered file as it is now.
    struct Review {
        std::string path;
        Condition condition = Condition::Gone;
        std::string source;
        // Gone or Changed when the zlt file is no longer the one decrypted,
        // or when another file of the same end is encrypted into it.
        Condition sourceCondition = Condition::Unchanged;
        // Where encrypting the file again goes: into its source while that
        // is unchanged, else to a free name beside it ("brief (2).zlt").
        std::string encryptTo;
    };

    std::size_t size() const { return written_.size(); }

    // Looks at remembered file i. claimed: zlt files that other files of
    // the same end will be encrypted into.
    Review Examine(std::size_t i, const std::set<std::string>& claimed);

    // Encrypts remembered file i into to, with the key setting and the
    // extension field of its decryption; to is replaced only by a complete
    // file.
    TransformStatus Reencrypt(std::size_t i, const std::string& to);

    // For an end with nobody to ask: removes the unchanged files, keeps the
    // changed ones as they are and forgets them all. Failures are not
    // reported: the program is ending.
    void RemoveUnchanged();

    // Forgets every file and overwrites the key settings.
    void Forget();

private:
    struct Written {
        std::string path;
        FileIdentity identity;
        std::optional<QByteArray> digest;
        std::string source;
        FileIdentity sourceIdentity;
        std::optional<QByteArray> sourceDigest;
        std::string extensionField;
        KeySetting key;
    };

    Condition ConditionOf(const std::string& path, const FileIdentity& identity,
                          const std::optional<QByteArray>& digest);
    std::string FreeNameBeside(const std::string& zlt, const std::set<std::string>& claimed);

    FileSystem& fs_;
    std::vector<Written> written_;
};

} // namespace zeltra
