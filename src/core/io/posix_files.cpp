// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/posix_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "io/posix_calls.h"
#include "text_helpers.h"

namespace zeltra {
using namespace posix;
namespace fs = std::filesystem;

namespace {

// Opens a regular file for reading without blocking on a pipe or device
// that took its place, and reads its status from the opened file itself:
// EISDIR or EINVAL (not a regular file) when it is anything but a file.
std::error_code OpenRegularFile(const std::string& path, FileSystem::File& file, PathStatus& status)
{
    // Without O_NONBLOCK, opening a pipe waits for a writer; a regular file
    // ignores the flag, which is cleared before reading all the same.
    errno = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return LastError(EIO);
    }
    struct stat st {};
    std::error_code error;
    if (::fstat(fd, &st) != 0) {
        error = LastError(EIO);
    } else if (S_ISDIR(st.st_mode)) {
        error = Errno(EISDIR);
    } else if (!S_ISREG(st.st_mode)) {
        error = Errno(EINVAL);
    } else {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            error = LastError(EIO);
        }
    }
    if (error) {
        ::close(fd);
        return error;
    }
    status = StatusOf(st);
    return StreamOn(fd, "rb", file);
}

// The kinds of file system that take names in any case for one (their
// magic numbers as statfs reports them): FAT, exFAT, NTFS (ntfs-3g's and the
// kernel's ntfs3).
bool FoldingKind(unsigned long type)
{
    constexpr unsigned long MSDOS = 0x4d44;
    constexpr unsigned long EXFAT = 0x2011BAB0;
    constexpr unsigned long NTFS = 0x5346544e;
    constexpr unsigned long NTFS3 = 0x7366746e;
    return type == MSDOS || type == EXFAT || type == NTFS || type == NTFS3;
}

// Whether a folder folds case, seen by trying: an entry's name with one
// letter in the other case, which the folder does not list, still finds a
// file. A FUSE file system (exfat-fuse, ntfs-3g) does not say what it is,
// and gives one file another inode under each spelling. A folder without
// such an entry, or one that cannot be listed, counts as keeping case.
bool FoldsWhenTried(int folder)
{
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) {
        return false;
    }
    DIR* entries = ::fdopendir(listed);
    if (entries == nullptr) {
        ::close(listed);
        return false;
    }
    std::set<std::string> names;
    while (const dirent* entry = ::readdir(entries)) {
        if (names.size() >= 4096) {
            break;
        }
        names.insert(entry->d_name);
    }
    ::closedir(entries);
    for (const std::string& name : names) {
        std::string swapped = name;
        const auto letter = std::find_if(swapped.begin(), swapped.end(),
                                         [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
        if (letter == swapped.end()) {
            continue;
        }
        *letter = static_cast<char>(*letter ^ 0x20);
        if (names.count(swapped) != 0) {
            continue;
        }
        struct stat other {};
        return ::fstatat(folder, swapped.c_str(), &other, AT_SYMLINK_NOFOLLOW) == 0;
    }
    return false;
}

// Whether the folder open as fd lies in /proc, where every name is a
// process's descriptor or status, never a file to replace.
bool InProc(int fd)
{
    constexpr unsigned long PROC = 0x9fa0;
    struct statfs kind {};
    return ::fstatfs(fd, &kind) == 0 && static_cast<unsigned long>(kind.f_type) == PROC;
}

// The folder part of a link's text ("." where it has none).
std::string FolderPart(const std::string& text)
{
    const std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : text.substr(0, slash);
}

} // namespace

std::error_code PosixFileSystem::RegularFileSize(const std::string& path, std::uint64_t& size)
{
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) {
        return Errno(ec.value());
    }
    if (fs::is_directory(status)) {
        return Errno(EISDIR);
    }
    if (!fs::is_regular_file(status)) {
        return Errno(EINVAL);
    }
    size = fs::file_size(path, ec);
    return ec ? Errno(ec.value()) : std::error_code{};
}

bool PosixFileSystem::SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    if (fs::equivalent(a, b, ec) && !ec) {
        return true;
    }
    // exfat-fuse gives one file another inode under each spelling: in one
    // folder that ignores case, names that fold alike are one file.
    Descriptor first;
    Descriptor second;
    struct stat one {};
    struct stat two {};
    return !ec && !OpenFolder(a, first) && !OpenFolder(b, second) && ::fstat(first.get(), &one) == 0 &&
           ::fstat(second.get(), &two) == 0 && one.st_dev == two.st_dev && one.st_ino == two.st_ino &&
           FoldsCase(first) &&
           CaseFolded(fs::path(a).filename().string()) == CaseFolded(fs::path(b).filename().string());
}

std::error_code PosixFileSystem::OpenRead(const std::string& path, File& file)
{
    errno = 0;
    file.reset(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return LastError(EIO);
    }
    Unbuffer(file.get());
    return {};
}

std::error_code PosixFileSystem::OpenSource(const std::string& path, File& file, PathStatus& status)
{
    return OpenRegularFile(path, file, status);
}

std::error_code PosixFileSystem::OpenRegular(const std::string& path, File& file)
{
    PathStatus status;
    return OpenRegularFile(path, file, status);
}

std::error_code PosixFileSystem::Inspect(const std::string& path, PathStatus& status)
{
    struct stat st {};
    errno = 0;
    return StatusOrMissing(::lstat(path.c_str(), &st), st, status);
}

std::error_code PosixFileSystem::OpenFolder(const std::string& path, Descriptor& folder)
{
    const fs::path where = FolderOf(path);
    errno = 0;
    int fd = ::open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        // Write and search permission suffice to give a file its name there.
        errno = 0;
        fd = ::open(where.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd < 0) {
        return LastError(EIO);
    }
    folder.reset(fd);
    return {};
}

std::error_code PosixFileSystem::InspectAt(const Descriptor& folder, const std::string& name, PathStatus& status)
{
    struct stat st {};
    errno = 0;
    return StatusOrMissing(::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW), st, status);
}

std::error_code PosixFileSystem::SyncFolder(const Descriptor& folder)
{
    errno = 0;
    std::error_code error = ::fsync(folder.get()) == 0 ? std::error_code{} : LastError(EIO);
    if (error == std::errc::bad_file_descriptor) {
        // A mere handle on the folder cannot be synced; a readable
        // descriptor of the same folder can, where the process may read it.
        errno = 0;
        const Descriptor readable(::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        errno = 0;
        error = !readable ? LastError(EIO) : ::fsync(readable.get()) == 0 ? std::error_code{} : LastError(EIO);
    }
    // Some file systems cannot sync a folder at all; their entries are then
    // as safe as they get.
    if (error == std::errc::invalid_argument || error == std::errc::operation_not_supported ||
        error == std::errc::read_only_file_system) {
        return {};
    }
    return error;
}

std::error_code PosixFileSystem::RemoveAt(const Descriptor& folder, const std::string& name)
{
    errno = 0;
    return ::unlinkat(folder.get(), name.c_str(), 0) == 0 ? std::error_code{} : LastError(EIO);
}

std::error_code PosixFileSystem::Remove(const std::string& path)
{
    // Only files are deleted; std::remove would also take an empty folder.
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(path, ec))) {
        return Errno(EISDIR);
    }
    errno = 0;
    return std::remove(path.c_str()) == 0 ? std::error_code{} : LastError(EIO);
}

std::error_code PosixFileSystem::Identify(const std::string& path, FileIdentity& identity)
{
    struct stat status {};
    errno = 0;
    return RegularIdentity(::lstat(path.c_str(), &status), status, identity);
}

std::error_code PosixFileSystem::IdentifySource(const std::string& path, FileIdentity& identity)
{
    struct stat status {};
    errno = 0;
    return RegularIdentity(::stat(path.c_str(), &status), status, identity);
}

std::error_code PosixFileSystem::IdentifyDescriptor(const Descriptor& descriptor, FileIdentity& identity)
{
    struct stat status {};
    errno = 0;
    if (::fstat(descriptor.get(), &status) != 0) {
        return LastError(EBADF);
    }
    identity = IdentityOf(status);
    return {};
}

bool PosixFileSystem::FoldsCase(const Descriptor& folder)
{
    struct statfs kind {};
    if (::fstatfs(folder.get(), &kind) != 0) {
        return false;
    }
    constexpr unsigned long FUSE = 0x65735546;
    const auto type = static_cast<unsigned long>(kind.f_type);
    if (FoldingKind(type) || (type == FUSE && FoldsWhenTried(folder.get()))) {
        return true;
    }
    // ext4 and f2fs: a folder made case-insensitive (chattr +F).
    int flags = 0;
    return ::ioctl(folder.get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
}

bool PosixFileSystem::StandsForAStream(const Descriptor& folder, const std::string& name)
{
    if (InProc(folder.get())) {
        return true;
    }
    // The links one by one, each hop's folder looked at: /dev/stdout leads
    // through /proc/self/fd/1 to whatever standard output is.
    Descriptor at(::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0));
    std::string hop = name;
    for (int hops = 0; hops < 40 && at; ++hops) {
        char text[4096];
        const ssize_t length = ::readlinkat(at.get(), hop.c_str(), text, sizeof text);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text) {
            break;
        }
        // hop is a name in the folder at; what it leads to is absolute or
        // relative to that folder.
        const std::string leadsTo(text, static_cast<std::size_t>(length));
        const int from = leadsTo[0] == '/' ? AT_FDCWD : at.get();
        Descriptor next(::openat(from, FolderPart(leadsTo).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (next && InProc(next.get())) {
            return true;
        }
        at = std::move(next);
        const std::size_t slash = leadsTo.rfind('/');
        hop = slash == std::string::npos ? leadsTo : leadsTo.substr(slash + 1);
    }
    struct stat reached {};
    return ::fstatat(folder.get(), name.c_str(), &reached, 0) == 0 && !S_ISREG(reached.st_mode);
}

} // namespace zeltra
