// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "io/access_list.h"
#include "io/descriptor.h"
#include "io/file_status.h"

namespace zeltra {

// The process's file mode creation mask.
unsigned CurrentUmask();

// The file operations of the transform. The transform reaches the disk only
// through this interface, so that every step can be made to fail or be
// watched; PosixFileSystem (posix_file_system.h) is the real one.
// Every operation returns a std::error_code: empty on success, else the errno
// value in the generic category (compare with std::errc, or read value()).
// What an operation yields besides (a size, a file, a status) comes back
// through its non-const reference parameters.
//
// A result file is written in the folder that was named when the run began:
// that folder is opened once (OpenFolder), and every later step there goes
// through its descriptor and a plain file name (the ...At operations), so
// that the folder's path swapped for a link or another folder meanwhile
// changes nothing.
class FileSystem {
public:
    struct FileCloser {
        void operator()(std::FILE* f) const;
    };
    using File = std::unique_ptr<std::FILE, FileCloser>;

    virtual ~FileSystem() = default;

    // Size of a regular file; ENOENT, EISDIR or EINVAL (not a regular file).
    virtual std::error_code RegularFileSize(const std::string& path, std::uint64_t& size) = 0;
    // Whether two paths name the same existing file.
    virtual bool SameFile(const std::string& a, const std::string& b) = 0;
    // Opens a file for reading, waiting as opening it waits (a key file that
    // is a pipe waits for its writer).
    virtual std::error_code OpenRead(const std::string& path, File& file) = 0;
    // A stream of its own on an open descriptor (standard input or output);
    // closing it leaves fd open. mode is that of fdopen. A pipe gets a
    // description of its own that never blocks, so that waiting on it ends
    // at a RequestInterruption; anything else a copy of fd.
    virtual std::error_code OpenDescriptor(int fd, const char* mode, File& file) = 0;
    // Whether path names the same existing file as the open descriptor fd.
    virtual bool SameFileAsDescriptor(const std::string& path, int fd) = 0;
    // Whether two open descriptors are the same regular file (standard input
    // and output on one file).
    virtual bool SameFileDescriptors(int a, int b) = 0;
    // Opens the source of a transform without blocking on a pipe or device
    // that took its place, and reads its status from the opened file itself:
    // EISDIR or EINVAL (not a regular file) when it is anything but a file.
    virtual std::error_code OpenSource(const std::string& path, File& file, PathStatus& status) = 0;
    // Opens a regular file for a look at its bytes (the header of a zlt file
    // being named, a file compared at the end) as OpenSource does: never
    // waiting on a pipe or device that took its place.
    virtual std::error_code OpenRegular(const std::string& path, File& file) = 0;
    // Status of the path itself; a missing path is Kind::Missing, not an error.
    virtual std::error_code Inspect(const std::string& path, PathStatus& status) = 0;
    // Reads up to n bytes; got < n only at the end of the file. A pipe's
    // wait ends with EINTR at a RequestInterruption.
    virtual std::error_code Read(std::FILE* file, unsigned char* buffer, std::size_t n, std::size_t& got) = 0;
    // Reads up to n bytes of a regular file from offset, without moving its
    // position; got < n only at the end of the file. Safe on two threads at
    // once.
    virtual std::error_code ReadAt(std::FILE* file, std::uint64_t offset, unsigned char* buffer, std::size_t n,
                                   std::size_t& got) = 0;

    // The folder that holds path, opened for every later step there. A
    // folder the process may not read is opened only as a handle on it.
    virtual std::error_code OpenFolder(const std::string& path, Descriptor& folder) = 0;
    // Whether the folder's file system takes names that differ only in case
    // for one name (FAT, exFAT, NTFS, a case-insensitive folder of ext4):
    // then a.txt and A.txt are one file, whether it exists yet or not.
    virtual bool FoldsCase(const Descriptor& folder) = 0;
    // Whether name in folder is no file to replace although it may look
    // like one: an entry of /proc (a descriptor such as /dev/fd/1 or
    // /proc/self/fd/1), or a symbolic link that leads through such an entry
    // (/dev/stdout) or to anything but a regular file (a device, a pipe, a
    // folder). A link that leads nowhere is not one.
    virtual bool StandsForAStream(const Descriptor& folder, const std::string& name) = 0;
    // Status of name in folder itself (a symbolic link is not followed); a
    // missing name is Kind::Missing, not an error.
    virtual std::error_code InspectAt(const Descriptor& folder, const std::string& name, PathStatus& status) = 0;
    // The same, and where name is a regular file its access control list
    // (AccessListOf), both read from one handle on the file, so that a file
    // put in its place meanwhile cannot lend it its list. The file need not
    // be readable.
    virtual std::error_code InspectWithAccessListAt(const Descriptor& folder, const std::string& name,
                                                    PathStatus& status, AccessList& list) = 0;
    // Removes the leftovers of earlier runs in folder: files under the name
    // of a named temporary file that are Zeltra's own and nobody else's (a
    // regular file with one link, owned by the effective user), that no run
    // holds locked, whose last change is more than LEFTOVER_AGE before
    // Now(), and that are none of keep (device and inode: the files the
    // caller has open or is yet to read). Anything else under the name
    // stays, silently: a live run's file, a young one, another user's (in a
    // sticky folder above all), a hard link, a source.
    virtual std::error_code RemoveLeftovers(const Descriptor& folder, const std::vector<FileIdentity>& keep,
                                            Leftovers& removed) = 0;
    // The time that the age of a leftover is measured against.
    virtual std::chrono::system_clock::time_point Now() = 0;

    // Creates a new, empty file with mode 0600 in folder: a file without a
    // name where the file system allows it (tempName empty), else one under
    // a fresh name (tempName, a name in folder).
    virtual std::error_code CreateTemporary(const Descriptor& folder, std::string& tempName, File& file) = 0;
    // The two ways of CreateTemporary.
    virtual std::error_code CreateUnnamedTemporary(const Descriptor& folder, File& file) = 0;
    virtual std::error_code CreateNamedTemporary(const Descriptor& folder, std::string& tempName, File& file) = 0;
    // A descriptor of its own on a written file, holding an exclusive lock
    // (flock) on it while it lives, so that no later run takes the file for a
    // leftover; the file can be named through it after its stream is closed.
    // A file system without locks leaves the file unlocked, which is no
    // failure.
    virtual std::error_code HoldWritten(std::FILE* file, Descriptor& held) = 0;
    virtual std::error_code Write(std::FILE* file, const unsigned char* data, std::size_t n) = 0;
    // Gives a written file its permission bits and, where the process may,
    // its owner and group, or its group alone. Where the group cannot be
    // given, the group's bits are narrowed to those of others, so that no
    // one gains access.
    // An access control list comes last (WriteAccessList), limited by the
    // permission bits (AccessList::LimitedTo); the bits are then the list's
    // own, and where the file system keeps no lists, the bits that grant no
    // one more than the list did (AccessList::PermissionBits).
    // With exactAccess and no list, a list from the folder's default list
    // gives way to the permission bits alone.
    virtual std::error_code SetAttributes(int fd, const FileAttributes& attributes) = 0;
    // The access control list of an open file; fd may be a mere handle on it
    // (O_PATH). Empty where the file has permission bits alone; ENOTSUP where
    // its file system keeps no lists.
    virtual std::error_code ReadAccessList(int fd, AccessList& list) = 0;
    // Gives a written file an access control list, which sets its permission
    // bits too; ENOTSUP where its file system keeps no lists.
    virtual std::error_code WriteAccessList(int fd, const AccessList& list) = 0;
    // ReadAccessList, with an empty list where the file system keeps none.
    std::error_code AccessListOf(int fd, AccessList& list);
    // Flushes a written file and waits until its data are on the disk.
    virtual std::error_code Sync(std::FILE* file) = 0;
    // Waits until a held file's status (mode, owner, list) is on the disk
    // too, after its data.
    virtual std::error_code SyncHeld(const Descriptor& held) = 0;
    // Asks the system to start writing the file's data to the disk now,
    // without waiting, so that the disk works while the file is still being
    // written and a later Sync has less to wait for. Only a hint: nothing
    // is reported, and where the system knows no such request nothing
    // happens.
    virtual void StartWriteBack(std::FILE* file) = 0;
    // Waits until the bytes [offset, offset + length) of a written file are
    // on the disk, starting the writing of those not on their way yet, so
    // that a run keeps the data written but not yet on the disk bounded and
    // can tell how much is there. Where the system knows no such wait,
    // nothing happens and the final Sync covers the bytes. An error is one
    // of writing them (EIO, ENOSPC).
    virtual std::error_code AwaitWriteBack(std::FILE* file, std::uint64_t offset, std::uint64_t length) = 0;
    // Flushes and closes a written file.
    virtual std::error_code CloseWritten(File& file) = 0;
    // Gives the held file from CreateTemporary a fresh name in folder,
    // unless it has one already (tempName not empty).
    virtual std::error_code NameTemporary(const Descriptor& held, const Descriptor& folder, std::string& tempName) = 0;
    // Gives the complete held file the name name in folder, in a way that
    // fails with EEXIST when the name exists by then, so that nothing is
    // replaced: a file without a name is linked to it, a named one (tempName)
    // renamed without replacing. Where the file system knows neither way,
    // the name is looked at right before the rename.
    virtual std::error_code NameNew(const Descriptor& held, const Descriptor& folder, const std::string& tempName,
                                    const std::string& name) = 0;
    // Moves from over to in folder, replacing to.
    virtual std::error_code RenameAt(const Descriptor& folder, const std::string& from, const std::string& to) = 0;
    // Waits until the folder has its entries on the disk.
    virtual std::error_code SyncFolder(const Descriptor& folder) = 0;
    // Deletes the file name in folder (never a folder).
    virtual std::error_code RemoveAt(const Descriptor& folder, const std::string& name) = 0;
    // Deletes a file (never a folder: EISDIR).
    virtual std::error_code Remove(const std::string& path) = 0;
    // Identity of the regular file at path itself (a symbolic link is not
    // followed); EINVAL when path names anything else.
    virtual std::error_code Identify(const std::string& path, FileIdentity& identity) = 0;
    // Identity of the file that path leads to, links followed: whether a
    // source path still names the file as it was opened.
    virtual std::error_code IdentifySource(const std::string& path, FileIdentity& identity) = 0;
    // Identity of an open descriptor's file (device and inode tell folders
    // apart).
    virtual std::error_code IdentifyDescriptor(const Descriptor& descriptor, FileIdentity& identity) = 0;

    // The same by path, for callers without an open folder.
    // The folder of target: CreateTemporary there (tempPath the full path).
    std::error_code CreateTemporary(const std::string& target, std::string& tempPath, File& file);
    // NameTemporary of a file still open, beside target.
    std::error_code NameTemporary(std::FILE* file, const std::string& target, std::string& tempPath);
    // SyncFolder of the folder that holds path.
    std::error_code SyncFolder(const std::string& path);
    // Deletes a file on purpose and waits until its folder no longer lists
    // it on the disk: a deleted plain file stays deleted after a power cut.
    // The deletion's error; a folder that cannot be synced then is not one.
    std::error_code RemoveDurably(const std::string& path);
};

// The real file system (a PosixFileSystem).
FileSystem& DefaultFileSystem();

} // namespace zeltra
