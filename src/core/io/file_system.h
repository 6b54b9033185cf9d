// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

namespace zeltra {

// What tells a file at a path from any other: the file itself (device and
// inode), its size and its last modification. Two equal identities taken at
// different times mean that the path still names the same, unchanged file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileIdentity& other) const;
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// What a path names, seen without following a symbolic link at its end
// (Inspect) or as the file that was opened (OpenSource).
struct PathStatus {
    enum class Kind { Missing, Regular, Folder, Link, Other };
    Kind kind = Kind::Missing;
    unsigned mode = 0; // permission bits (rwx for owner, group, others)
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint64_t size = 0;
};

// Permission bits, and optionally the owner and group, that a written file is
// to have before it gets its name.
struct FileAttributes {
    unsigned mode = 0600;
    bool keepOwner = false; // give the file owner and group
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
};

// The process's file mode creation mask.
unsigned CurrentUmask();

// The file operations of the transform. The transform reaches the disk only
// through this interface, so that every step can be made to fail.
// Every operation returns a std::error_code: empty on success, else the errno
// value in the generic category (compare with std::errc, or read value()).
// What an operation yields besides (a size, a file, a status) comes back
// through its non-const reference parameters.
class FileSystem {
public:
    struct FileCloser {
        void operator()(std::FILE* f) const;
    };
    using File = std::unique_ptr<std::FILE, FileCloser>;

    virtual ~FileSystem() = default;

    // Size of a regular file; ENOENT, EISDIR or EINVAL (not a regular file).
    virtual std::error_code RegularFileSize(const std::string& path, std::uint64_t& size);
    // Whether two paths name the same existing file.
    virtual bool SameFile(const std::string& a, const std::string& b);
    virtual std::error_code OpenRead(const std::string& path, File& file);
    // A stream of its own on a copy of an open descriptor (standard input or
    // output); closing it leaves fd open. mode is that of fdopen.
    virtual std::error_code OpenDescriptor(int fd, const char* mode, File& file);
    // Whether path names the same existing file as the open descriptor fd.
    virtual bool SameFileAsDescriptor(const std::string& path, int fd);
    // Opens the source of a transform without blocking on a pipe or device
    // that took its place, and reads its status from the opened file itself:
    // EISDIR or EINVAL (not a regular file) when it is anything but a file.
    virtual std::error_code OpenSource(const std::string& path, File& file, PathStatus& status);
    // Status of the path itself; a missing path is Kind::Missing, not an error.
    virtual std::error_code Inspect(const std::string& path, PathStatus& status);
    // Reads up to n bytes; got < n only at the end of the file.
    virtual std::error_code Read(std::FILE* file, unsigned char* buffer, std::size_t n, std::size_t& got);
    // Reads up to n bytes of a regular file from offset, without moving its
    // position; got < n only at the end of the file. Safe on two threads at
    // once.
    virtual std::error_code ReadAt(std::FILE* file, std::uint64_t offset, unsigned char* buffer, std::size_t n,
                                   std::size_t& got);
    // Creates a new, empty file with mode 0600 in target's folder: a file
    // without a name where the file system allows it (tempPath empty), else
    // one under a fresh name (tempPath).
    virtual std::error_code CreateTemporary(const std::string& target, std::string& tempPath, File& file);
    // The two ways of CreateTemporary.
    virtual std::error_code CreateUnnamedTemporary(const std::string& target, File& file);
    virtual std::error_code CreateNamedTemporary(const std::string& target, std::string& tempPath, File& file);
    virtual std::error_code Write(std::FILE* file, const unsigned char* data, std::size_t n);
    // Gives a written file its permission bits and, where the process may,
    // its owner and group. Where the group cannot be given, the group's
    // bits are narrowed to those of others, so that no one gains access.
    virtual std::error_code SetAttributes(std::FILE* file, const FileAttributes& attributes);
    // Flushes a written file and waits until its data are on the disk.
    virtual std::error_code Sync(std::FILE* file);
    // Asks the system to start writing the file's data to the disk now,
    // without waiting, so that the disk works while the file is still being
    // written and a later Sync has less to wait for. Only a hint: nothing
    // is reported, and where the system knows no such request nothing
    // happens.
    virtual void StartWriteBack(std::FILE* file);
    // Gives a file from CreateTemporary a fresh name beside target, unless it
    // has one already (tempPath not empty).
    virtual std::error_code NameTemporary(std::FILE* file, const std::string& target, std::string& tempPath);
    // Flushes and closes a written file.
    virtual std::error_code CloseWritten(File& file);
    // Moves from over to, replacing to.
    virtual std::error_code Rename(const std::string& from, const std::string& to);
    // Waits until the folder holding path has its entries on the disk.
    virtual std::error_code SyncFolder(const std::string& path);
    // Deletes a file (never a folder: EISDIR).
    virtual std::error_code Remove(const std::string& path);
    // Identity of the regular file at path itself (a symbolic link is not
    // followed); EINVAL when path names anything else.
    virtual std::error_code Identify(const std::string& path, FileIdentity& identity);
};

// The real file system.
FileSystem& DefaultFileSystem();

} // namespace zeltra
