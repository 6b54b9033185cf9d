// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/content_digest.h"
#include "io/descriptor.h"
#include "io/file_system.h"
#include "key/check_value.h"
#include "key/keystream.h"
#include "status/transform_error.h"
#include "transform/direction.h"
#include "transform/transform_observer.h"
#include "transform/transform_settings.h"

namespace zeltra {

// The keystream and check value of a usable key setting, derived once for
// any number of files.
struct PreparedKey {
    Keystream keystream;
    CheckValue check;
};

// Throws std::invalid_argument when KeySettingStatus refuses key.
PreparedKey PrepareKey(const KeySetting& key);

// Transforms one source file into one target file, in two phases so that a
// front end can report a wrong key before anything is written.
//
// The target is written to a temporary file beside it (one without a name
// where the file system allows it) and moved into place only when complete
// and on the disk; a failure at any point leaves no partial target, no
// temporary file, and an existing target as it was. Only a regular file (or
// a symbolic link, which is replaced itself) is ever replaced. The result
// keeps the permission bits, owner, group and access control list of the
// file it replaces; a new target gets the source's permission bits and
// access control list, limited by the umask.
//
// Every replace is decided when it happens. The target's folder is opened
// at Begin and the result named there, whatever its path means by then. A
// target missing at Begin gets its name so that an existing name fails; a
// file that appeared meanwhile is offered to confirmReplace then. A file
// agreed to be replaced is replaced only while it is the very file agreed
// to (device, inode, size, times); else the question comes again. A source
// that is not the file it was at Begin (another file, other times or size)
// fails the run with SourceChanged, and a stop asked for before the name is
// given leaves no target.
class FileTransform {
public:
    explicit FileTransform(FileSystem& fs = DefaultFileSystem());
    ~FileTransform();
    FileTransform(const FileTransform&) = delete;
    FileTransform& operator=(const FileTransform&) = delete;

    // Decides the direction from the source name, opens the source, reads and
    // checks the header when decrypting, then creates the temporary target
    // and writes the header when encrypting. An existing target is first
    // offered to confirmReplace. Before the temporary file is made, the
    // leftovers of earlier runs in the target's folder are removed. On
    // WrongKey, NotReplaced and every other failure nothing is left open and
    // the target is untouched.
    //
    // With extensionField (EXTENSION_FIELD_LENGTH bytes) the source is
    // encrypted whatever its name, and the header carries that field instead
    // of the one derived from the source path: a file decrypted from a zlt
    // file goes back with the extension field that file had.
    TransformStatus Begin(const std::string& source, const std::string& target, CheckValue check,
                          const ConfirmReplaceFn& confirmReplace = {},
                          const std::optional<std::string>& extensionField = std::nullopt);

    // The same for either end a path or an open descriptor, telling observer
    // (confirmReplace, leftoversRemoved). A descriptor source has no length
    // known in advance: it is read to its end. A decrypted descriptor source
    // has its header checked before anything is written; a descriptor target
    // gets the bytes as they come, without a temporary file, and is never
    // offered to confirmReplace. Standard input and output on one file are
    // refused as SameFile.
    TransformStatus Begin(const TransformEnd& source, const TransformEnd& target, CheckValue check,
                          const TransformObserver& observer, const TransformSettings& settings);

    // Drops a begun transform: closes the source, removes the temporary file.
    void Abort();

    // Transforms the payload and moves the result into place, reporting to
    // observer.progress and asking observer.stop after every chunk (when
    // the chunks move on two threads: after every chunk the calling thread
    // wrote, and at the end), and observer.beforeNaming (else stop) once the
    // result is on the disk. A source that no longer holds the payload
    // length it had at Begin, or that is no longer the file it was, fails the
    // run. The question of confirmReplace may come again at the naming.
    TransformStatus Run(const Keystream& keystream, const TransformObserver& observer = {});

    Direction direction() const { return direction_; }
    // Payload length in bytes, known after Begin; 0 for a descriptor source,
    // whose length is known only at its end.
    std::uint64_t payloadLength() const { return payloadLength_; }

    // Size of the chunks read and written; a multiple of BLOCK_SIZE.
    static constexpr std::size_t CHUNK_SIZE = 64 * BLOCK_SIZE;
    // How many bytes of a result file may be written and not yet on the
    // disk. The run waits for the disk beyond it, so that the final sync is
    // short and the progress it tells is never further ahead of the disk:
    // about a second of a slow USB stick.
    static constexpr std::uint64_t UNSYNCED_LIMIT = 16 * CHUNK_SIZE;
    // How far the progress told of a result file may be ahead of the bytes
    // on its disk: the bound, the three chunks in the writer's buffers, and
    // the one written while the writer waits for the disk.
    static constexpr std::uint64_t PROGRESS_LEAD = UNSYNCED_LIMIT + 4 * CHUNK_SIZE;

private:
    TransformStatus Fail(TransformError error, const std::error_code& systemError = {});
    TransformStatus OpenSource(const TransformEnd& source, const TransformEnd& target, PathStatus& status);
    TransformStatus LookAtTarget(const std::string& path, PathStatus& status, AccessList& access);
    TransformStatus CheckHeader(CheckValue check);
    TransformStatus OpenTarget(const TransformEnd& target, const TransformObserver& observer,
                               const PathStatus& targetStatus);
    void RemoveLeftovers(const TransformObserver& observer);
    TransformStatus Stream(const Keystream& upper, const TransformObserver& observer);
    TransformStatus StreamInTurns(const Keystream& upper, const TransformObserver& observer);
    TransformStatus CheckSourceEnds();
    // Whether the payload moves in whole chunks on two threads (ChunkTurns).
    bool MovesInTurns() const;
    // Where the payload begins in the source file: behind the header of an
    // encrypted one.
    std::uint64_t PayloadStart() const;
    TransformStatus Commit(const TransformObserver& observer);
    bool SourceChangedSinceBegin();
    // Gives the result its name in the target's folder, asking again where
    // something not agreed to is there.
    TransformStatus Place();
    TransformStatus GiveAttributes();
    // Digests for what is read and written from now on when fingerprints
    // is given, else none.
    void FollowBytes(RunFingerprints* fingerprints);
    // Hands the fingerprints of a run that has named its result to the caller.
    void TellFingerprints();
    TransformStatus FailNaming(TransformError otherwise, const std::error_code& systemError);

    FileSystem& fs_;
    Direction direction_ = Direction::Encrypt;
    std::uint64_t payloadLength_ = 0;
    bool lengthKnown_ = true; // false for a descriptor source
    bool targetIsDescriptor_ = false;
    bool readOnTwoThreads_ = false;
    std::string target_;
    // The target's folder, opened at Begin, and the target's name in it.
    Descriptor folder_;
    std::string targetName_;
    // Why the folder could not be opened, reported where the temporary file
    // would be created.
    std::error_code folderError_;
    // The temporary file's name in folder_; empty while it has none.
    std::string tempName_;
    FileAttributes attributes_;
    // A path source as it was opened: its path and identity.
    std::string sourcePath_;
    FileIdentity sourceIdentity_;
    ConfirmReplaceFn confirmReplace_;
    // What is under the target name that may be replaced, as it was when
    // that was agreed to.
    std::optional<FileIdentity> consent_;
    TargetFolders* targetFolders_ = nullptr;
    // What the cleaning of leftovers must never take: the source, and what
    // the caller keeps (TransformSettings::keep).
    std::vector<FileIdentity> keep_;
    // The digests of what is read and written, and where they go; none
    // without TransformSettings::fingerprints.
    RunFingerprints* fingerprints_ = nullptr;
    std::unique_ptr<ContentDigest> sourceDigest_;
    std::unique_ptr<ContentDigest> targetDigest_;
    std::string extensionField_;
    FileSystem::File source_;
    FileSystem::File temp_;
    // The temporary file, locked, after its stream is closed: named through
    // it.
    Descriptor held_;
};

// Whether the check field of the zlt file at path matches check, without
// writing anything: None when it does, WrongKey when it does not, else why
// it could not be compared (not a zlt file, a source problem). A pipe or
// device under the name is refused without waiting for it.
TransformStatus CheckHeader(const std::string& path, CheckValue check, FileSystem& fs = DefaultFileSystem());

// One transform run, as both front ends start it: Begin (which offers an
// existing target to observer.confirmReplace), observer.begun, then Run.
// extensionField is passed on to Begin.
TransformStatus TransformFile(const std::string& source, const std::string& target, const PreparedKey& key,
                              const TransformObserver& observer = {}, FileSystem& fs = DefaultFileSystem(),
                              const std::optional<std::string>& extensionField = std::nullopt);

// The same with the key setting checked and prepared first; a refused one
// ends the run with MissingRotorLetter or KeyTextTooLong before any file is
// touched.
TransformStatus TransformFile(const std::string& source, const std::string& target, const KeySetting& key,
                              const TransformObserver& observer = {}, FileSystem& fs = DefaultFileSystem(),
                              const std::optional<std::string>& extensionField = std::nullopt);

// One transform run between ends that may be open descriptors, with the
// direction or extension field of settings.
TransformStatus TransformEnds(const TransformEnd& source, const TransformEnd& target, const PreparedKey& key,
                              const TransformObserver& observer = {}, const TransformSettings& settings = {},
                              FileSystem& fs = DefaultFileSystem());

} // namespace zeltra
