// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "io/file_system.h"

namespace zeltra {

// The file layer on POSIX and Linux: descriptors, openat and its kin,
// O_TMPFILE, renameat2, flock, fsync and libacl. Its operations lie in one
// source file for each concern, named below.
// A test derives from it to make one step fail or watch it.
class PosixFileSystem : public FileSystem {
public:
    using FileSystem::CreateTemporary;
    using FileSystem::NameTemporary;
    using FileSystem::SyncFolder;

    // Opening, looking at and identifying files and folders, deleting them (posix_files.cpp).
    std::error_code RegularFileSize(const std::string& path, std::uint64_t& size) override;
    bool SameFile(const std::string& a, const std::string& b) override;
    std::error_code OpenRead(const std::string& path, File& file) override;
    std::error_code OpenSource(const std::string& path, File& file, PathStatus& status) override;
    std::error_code OpenRegular(const std::string& path, File& file) override;
    std::error_code Inspect(const std::string& path, PathStatus& status) override;
    std::error_code OpenFolder(const std::string& path, Descriptor& folder) override;
    std::error_code InspectAt(const Descriptor& folder, const std::string& name, PathStatus& status) override;
    bool FoldsCase(const Descriptor& folder) override;
    bool StandsForAStream(const Descriptor& folder, const std::string& name) override;
    std::error_code SyncFolder(const Descriptor& folder) override;
    std::error_code RemoveAt(const Descriptor& folder, const std::string& name) override;
    std::error_code Remove(const std::string& path) override;
    std::error_code Identify(const std::string& path, FileIdentity& identity) override;
    std::error_code IdentifySource(const std::string& path, FileIdentity& identity) override;
    std::error_code IdentifyDescriptor(const Descriptor& descriptor, FileIdentity& identity) override;

    // Reading and writing, pipes, syncing (posix_streams.cpp).
    std::error_code OpenDescriptor(int fd, const char* mode, File& file) override;
    bool SameFileAsDescriptor(const std::string& path, int fd) override;
    bool SameFileDescriptors(int a, int b) override;
    std::error_code Read(std::FILE* file, unsigned char* buffer, std::size_t n, std::size_t& got) override;
    std::error_code ReadAt(std::FILE* file, std::uint64_t offset, unsigned char* buffer, std::size_t n,
                           std::size_t& got) override;
    std::error_code Write(std::FILE* file, const unsigned char* data, std::size_t n) override;
    std::error_code Sync(std::FILE* file) override;
    std::error_code SyncHeld(const Descriptor& held) override;
    void StartWriteBack(std::FILE* file) override;
    std::error_code AwaitWriteBack(std::FILE* file, std::uint64_t offset, std::uint64_t length) override;
    std::error_code CloseWritten(File& file) override;

    // Temporary files and how a result gets its name (posix_naming.cpp).
    std::error_code CreateTemporary(const Descriptor& folder, std::string& tempName, File& file) override;
    std::error_code CreateUnnamedTemporary(const Descriptor& folder, File& file) override;
    std::error_code CreateNamedTemporary(const Descriptor& folder, std::string& tempName, File& file) override;
    std::error_code HoldWritten(std::FILE* file, Descriptor& held) override;
    std::error_code NameTemporary(const Descriptor& held, const Descriptor& folder, std::string& tempName) override;
    std::error_code NameNew(const Descriptor& held, const Descriptor& folder, const std::string& tempName,
                            const std::string& name) override;
    std::error_code RenameAt(const Descriptor& folder, const std::string& from, const std::string& to) override;

    // The calls whose absence sends a step down another road (a file system
    // without such a rename, without hard links, without locks): a test's
    // file layer refuses them as such a file system does, so that every
    // road is taken.
    // renameat2 with RENAME_NOREPLACE: EEXIST where to exists.
    virtual std::error_code RenameWithoutReplacing(const Descriptor& folder, const std::string& from,
                                                   const std::string& to);
    // A second name for from (linkat): EEXIST where to exists.
    virtual std::error_code LinkWithoutReplacing(const Descriptor& folder, const std::string& from,
                                                 const std::string& to);
    // An exclusive lock on the open file (flock, never waiting).
    virtual std::error_code Lock(int fd);

    // The leftovers of killed runs (posix_leftovers.cpp).
    std::error_code RemoveLeftovers(const Descriptor& folder, const std::vector<FileIdentity>& keep,
                                    Leftovers& removed) override;
    std::chrono::system_clock::time_point Now() override;

    // Permission bits, owner and access control lists (posix_attributes.cpp).
    std::error_code InspectWithAccessListAt(const Descriptor& folder, const std::string& name, PathStatus& status,
                                            AccessList& list) override;
    std::error_code SetAttributes(int fd, const FileAttributes& attributes) override;
    std::error_code ReadAccessList(int fd, AccessList& list) override;
    std::error_code WriteAccessList(int fd, const AccessList& list) override;
};

} // namespace zeltra
