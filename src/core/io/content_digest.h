// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "io/file_system.h"

namespace zeltra {

// The XXH3-128 digest of a sequence of bytes. Two files with the same
// digest hold the same bytes, short of a collision made on purpose: enough
// to tell whether a person edited a file, not to stand against an attacker.
using Digest = std::array<std::uint8_t, 16>;

// A digest fed piece by piece, in the order of the bytes. One thread at a
// time.
class ContentDigest {
public:
    ContentDigest();
    ~ContentDigest();
    ContentDigest(const ContentDigest&) = delete;
    ContentDigest& operator=(const ContentDigest&) = delete;

    void Update(const unsigned char* data, std::size_t n);
    // The digest of every byte so far.
    Digest Value() const;

private:
    struct State;
    struct StateDeleter {
        void operator()(State* state) const;
    };

    std::unique_ptr<State, StateDeleter> state_;
};

// A file as seen while its bytes passed: its identity then, and the digest
// of all its bytes.
struct FileFingerprint {
    FileIdentity identity;
    Digest digest{};
};

// Reads the regular file at path to its end and takes its fingerprint: the
// identity it had when it was opened, and the digest of its bytes. stop is
// asked after every chunk; true ends the reading with ECANCELED. A file that
// is no longer the one opened when the reading ends (written meanwhile,
// replaced, gone) gives EAGAIN. A pipe or device under the name is refused
// without waiting for it (EINVAL).
std::error_code FingerprintFile(FileSystem& fs, const std::string& path, FileFingerprint& fingerprint,
                                const std::function<bool()>& stop = {});

} // namespace zeltra
