// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "io/content_digest.h"
#include "io/file_system.h"
#include "key/keystream.h"
#include "status/transform_error.h"
#include "transform/file_transform.h"

namespace zeltra {

// Whether the times of a file's identity move with every edit, so that an
// unchanged identity means unchanged bytes: not on a file system whose
// times are whole seconds.
bool TimesTellEdits(const FileIdentity& identity);

// The files that decryptions of this run wrote. For each the program keeps
// what the decryption saw as the bytes passed (RunFingerprints): the
// identity and digest of the file it wrote, and of the zlt file it came
// from with that file's extension field; and the key setting that
// decrypted it. The key settings live in memory only and are overwritten
// when a file is forgotten.
//
// A file is unchanged while it holds the bytes the decryption wrote, even
// when an editor saved it again or replaced it by a copy; it is changed when
// its bytes differ. Its identity alone tells that only where it cannot be
// fooled: the same file with the same size, modification and change time
// (which no call can set back), on a file system whose times are finer than
// whole seconds. Otherwise its bytes are read and compared. Whatever is not
// a regular file under the path any more is never touched.
class DecryptedFiles {
public:
    explicit DecryptedFiles(FileSystem& fs) : fs_(fs) {}
    ~DecryptedFiles();
    DecryptedFiles(const DecryptedFiles&) = delete;
    DecryptedFiles& operator=(const DecryptedFiles&) = delete;

    // A decryption of source with key has just written path; run holds
    // what it saw of both files.
    void Remember(const std::string& path, const std::string& source, const KeySetting& key,
                  const RunFingerprints& run);

    // How a file compares with what the decryption saw of it.
    enum class Condition {
        Gone,      // nothing under its name, or no regular file
        Unchanged, // the same bytes
        Changed,   // other bytes
        Unknown,   // not known without reading it, and it was not read
    };

    // One look at a file: its condition and, when unchanged, the identity
    // it had when that was seen.
    struct Look {
        Condition condition = Condition::Unknown;
        FileIdentity identity;
    };

    // Whether a look may read a file whose identity cannot tell, and what
    // is asked after every chunk it reads (true ends the reading, and the
    // file is Unknown).
    struct Reading {
        bool allowed = true;
        std::function<bool()> stop;
    };

    std::size_t size() const { return written_.size(); }
    const std::string& path(std::size_t i) const { return written_.at(i).path; }
    const std::string& source(std::size_t i) const { return written_.at(i).source; }

    // Remembered file i as it is now.
    Look LookAtFile(std::size_t i, const Reading& reading) const;
    // Its zlt file as it is now: Unchanged while it is the file decrypted.
    Look LookAtSource(std::size_t i, const Reading& reading) const;

    // Deletes file i when it is still the file seen (its identity then);
    // EAGAIN, and nothing deleted, when it changed since.
    std::error_code RemoveIfStill(std::size_t i, const FileIdentity& seen);

    // "brief.zlt" gives "brief (2).zlt", "brief (3).zlt", ...; a name that
    // ends in "zlt" without a dot keeps it whole. The first name beside
    // file i's zlt file that is neither on disk nor in taken.
    std::string FreeNameBeside(std::size_t i, const std::set<std::string>& taken) const;

    // Encrypts file i again, with the key setting and the extension field
    // of its decryption: into its zlt file while intoSource and while that
    // is still the one decrypted (looked at again right before it is
    // replaced), else into a new file beside it, whose name is given so
    // that an existing one fails (then the next free name is tried).
    // written: the file written. From then on file i counts as decrypted
    // from that file, with the bytes it had when it was read for the
    // encryption.
    TransformStatus Reencrypt(std::size_t i, bool intoSource, const Reading& reading, const TransformObserver& observer,
                              std::string& written);

    // Forgets every file and overwrites the key settings.
    void Forget();

private:
    struct Written {
        std::string path;
        FileFingerprint file;
        std::string source;
        FileFingerprint sourceFile;
        std::string extensionField;
        KeySetting key;
    };

    Look Compare(const std::string& path, const FileFingerprint& then, const Reading& reading) const;
    TransformStatus EncryptInto(std::size_t i, const std::string& to, const TransformObserver& observer,
                                RunFingerprints& run);

    FileSystem& fs_;
    std::vector<Written> written_;
};

} // namespace zeltra
