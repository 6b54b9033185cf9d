// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "io/content_digest.h"
#include "io/file_status.h"
#include "transform/direction.h"

namespace zeltra {

class TargetFolders;

// One end of a transform: a file by its path, or a descriptor that the
// caller has open (standard input or output). Writing to a descriptor is
// never atomic: what was written before a failure stays written.
struct TransformEnd {
    std::string path;    // the file; unused for a descriptor
    int descriptor = -1; // an open descriptor instead of a path, when >= 0

    bool isDescriptor() const { return descriptor >= 0; }
    static TransformEnd Path(std::string path) { return {std::move(path), -1}; }
    static TransformEnd Descriptor(int fd) { return {{}, fd}; }
};

// What a run read and wrote, seen as the bytes passed, for a caller that
// later wants to tell whether either file still holds them without reading
// it again. Filled in by a run between two paths that succeeds.
struct RunFingerprints {
    // Whether the digests are taken. Without them only the identities are
    // filled in, and the bytes pass at full speed.
    bool digests = true;
    // The source as it was opened, and every byte of it (a zlt file's header
    // too).
    FileFingerprint source;
    // The result right after it got its name, and every byte written into
    // it (the header too).
    FileFingerprint target;
    // The extension field of a decrypted source's header.
    std::string extensionField;
};

// How a run may differ from what the source name decides.
struct TransformSettings {
    // The direction, whatever the source name says.
    std::optional<Direction> direction;
    // The header's extension field (EXTENSION_FIELD_LENGTH bytes) instead of
    // the one derived from the source path; without a direction it means
    // Encrypt.
    std::optional<std::string> extensionField;
    // Whether the source file may be read on a second thread too. Then a
    // payload of more than one chunk written to a descriptor moves on two
    // threads that each take the next chunk, read it at its place
    // (FileSystem::ReadAt), combine it and write it (ChunkTurns), which
    // moves the bytes fastest. Otherwise every read (FileSystem::Read)
    // happens on the calling thread, and a second thread only writes
    // (ChunkWriter); so too for a result file, which waits for the disk, and
    // a descriptor source. The observer is called on the calling thread
    // either way.
    bool readOnTwoThreads = false;
    // The target folders of a run of many files: leftovers are removed from
    // each once, and each is synced once, when the caller says, instead of
    // after every file (TargetFolders::SyncAll).
    TargetFolders* targetFolders = nullptr;
    // Where a run between two paths leaves the fingerprints of its source
    // and its result. The digests follow the bytes on their way: the
    // source's on the calling thread as each chunk is read, the result's on
    // the thread that writes it, in order; the payload then moves as
    // without readOnTwoThreads.
    RunFingerprints* fingerprints = nullptr;
    // Files the caller is yet to read (the other sources of a run of many
    // files): the cleaning of leftovers never takes them, nor the run's own
    // source.
    std::vector<FileIdentity> keep;
};

} // namespace zeltra
