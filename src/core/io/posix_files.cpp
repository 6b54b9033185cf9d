// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/posix_file_system.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "io/posix_calls.h"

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
    return fs::equivalent(a, b, ec) && !ec;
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

} // namespace zeltra
