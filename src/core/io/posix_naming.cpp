// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/posix_file_system.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/posix_calls.h"
#include "io/temporary_name.h"

namespace zeltra {
using namespace posix;

std::error_code PosixFileSystem::CreateTemporary(const Descriptor& folder, std::string& tempName, File& file)
{
    // Any refusal of the unnamed file (a file system without it, an old
    // kernel) leaves the named one; that reports its own error.
    if (!CreateUnnamedTemporary(folder, file)) {
        tempName.clear();
        return {};
    }
    return CreateNamedTemporary(folder, tempName, file);
}

std::error_code PosixFileSystem::CreateUnnamedTemporary(const Descriptor& folder, File& file)
{
    // Naming it later goes through /proc; without /proc it could not be named.
    if (::access("/proc/self/fd", X_OK) != 0) {
        return Errno(EOPNOTSUPP);
    }
    errno = 0;
    const int fd = ::openat(folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        return LastError(EOPNOTSUPP);
    }
    return StreamOn(fd, "wb", file);
}

std::error_code PosixFileSystem::CreateNamedTemporary(const Descriptor& folder, std::string& tempName, File& file)
{
    std::error_code error = Errno(EEXIST);
    for (int attempt = 0; attempt < 100 && error == std::errc::file_exists; ++attempt) {
        const std::string candidate = TemporaryName();
        errno = 0;
        // O_EXCL: fails when the name exists, so no other file is ever opened.
        const int fd =
            ::openat(folder.get(), candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            tempName = candidate;
            if (const std::error_code e = StreamOn(fd, "wb", file)) {
                ::unlinkat(folder.get(), candidate.c_str(), 0);
                tempName.clear();
                return e;
            }
            return {};
        }
        error = LastError(EIO);
    }
    return error;
}

std::error_code PosixFileSystem::HoldWritten(std::FILE* file, Descriptor& held)
{
    errno = 0;
    const int fd = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        return LastError(EBADF);
    }
    held.reset(fd);
    // The lock belongs to the file's open description, which the stream and
    // this descriptor share: it lasts until both are closed.
    [[maybe_unused]] const std::error_code locked = Lock(fd);
    return {};
}

std::error_code PosixFileSystem::NameTemporary(const Descriptor& held, const Descriptor& folder, std::string& tempName)
{
    if (!tempName.empty()) {
        return {};
    }
    const std::string handle = ProcPath(held.get());
    std::error_code error = Errno(EEXIST);
    for (int attempt = 0; attempt < 100 && error == std::errc::file_exists; ++attempt) {
        const std::string candidate = TemporaryName();
        errno = 0;
        // linkat never replaces an existing name (EEXIST).
        if (::linkat(AT_FDCWD, handle.c_str(), folder.get(), candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            tempName = candidate;
            return {};
        }
        error = LastError(EIO);
    }
    return error;
}

std::error_code PosixFileSystem::NameNew(const Descriptor& held, const Descriptor& folder, const std::string& tempName,
                                         const std::string& name)
{
    const int at = folder.get();
    errno = 0;
    if (tempName.empty()) {
        // A file without a name gets this one, or none when it exists.
        return ::linkat(AT_FDCWD, ProcPath(held.get()).c_str(), at, name.c_str(), AT_SYMLINK_FOLLOW) == 0
                   ? std::error_code{}
                   : LastError(EIO);
    }
    const std::error_code renamed = RenameWithoutReplacing(folder, tempName, name);
    if (renamed != std::errc::invalid_argument && renamed != std::errc::function_not_supported &&
        renamed != std::errc::operation_not_supported) {
        return renamed;
    }
    // A file system without that kind of rename: a second link fails on an
    // existing name too; the temporary name goes after it.
    const std::error_code linked = LinkWithoutReplacing(folder, tempName, name);
    if (!linked) {
        // The result has its name; a temporary name that stays is a leftover.
        ::unlinkat(at, tempName.c_str(), 0);
        return {};
    }
    if (linked != std::errc::operation_not_permitted && linked != std::errc::operation_not_supported &&
        linked != std::errc::function_not_supported && linked != std::errc::too_many_links) {
        return linked;
    }
    // Neither (FAT, exFAT through FUSE): a look right before the rename is
    // all there is; what appears in between is replaced.
    struct stat st {};
    errno = 0;
    if (::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        return Errno(EEXIST);
    }
    if (errno != ENOENT) {
        return LastError(EIO);
    }
    errno = 0;
    return ::renameat(at, tempName.c_str(), at, name.c_str()) == 0 ? std::error_code{} : LastError(EIO);
}

std::error_code PosixFileSystem::RenameWithoutReplacing(const Descriptor& folder, const std::string& from,
                                                        const std::string& to)
{
    errno = 0;
    return ::renameat2(folder.get(), from.c_str(), folder.get(), to.c_str(), RENAME_NOREPLACE) == 0 ? std::error_code{}
                                                                                                    : LastError(EIO);
}

std::error_code PosixFileSystem::LinkWithoutReplacing(const Descriptor& folder, const std::string& from,
                                                      const std::string& to)
{
    errno = 0;
    return ::linkat(folder.get(), from.c_str(), folder.get(), to.c_str(), 0) == 0 ? std::error_code{} : LastError(EIO);
}

std::error_code PosixFileSystem::Lock(int fd)
{
    errno = 0;
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? std::error_code{} : LastError(EIO);
}

std::error_code PosixFileSystem::RenameAt(const Descriptor& folder, const std::string& from, const std::string& to)
{
    errno = 0;
    return ::renameat(folder.get(), from.c_str(), folder.get(), to.c_str()) == 0 ? std::error_code{} : LastError(EIO);
}

} // namespace zeltra
