// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/posix_calls.h"

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace zeltra::posix {
namespace fs = std::filesystem;

std::error_code Errno(int value)
{
    return {value, std::generic_category()};
}

// errno of the last failed C library call, or fallback when it left none.
std::error_code LastError(int fallback)
{
    return Errno(errno != 0 ? errno : fallback);
}

// The transform reads and writes in large chunks of its own; the stream's
// buffer would only copy them once more.
void Unbuffer(std::FILE* file)
{
    std::setvbuf(file, nullptr, _IONBF, 0);
}

// The name through which /proc reaches an open descriptor's file; linkat
// gives a file without a name (or another one) a name through it.
std::string ProcPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// Folder that holds path; "." for a bare name.
std::filesystem::path FolderOf(const std::string& path)
{
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// A stream on fd, which it then owns; the descriptor is closed when no
// stream can be made.
std::error_code StreamOn(int fd, const char* mode, FileSystem::File& file)
{
    errno = 0;
    file.reset(::fdopen(fd, mode));
    if (!file) {
        const std::error_code error = LastError(EIO);
        ::close(fd);
        return error;
    }
    Unbuffer(file.get());
    return {};
}

FileIdentity IdentityOf(const struct stat& st)
{
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.inode = static_cast<std::uint64_t>(st.st_ino);
    identity.size = static_cast<std::uint64_t>(st.st_size);
    identity.modifiedSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    identity.modifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    identity.changedSeconds = static_cast<std::int64_t>(st.st_ctim.tv_sec);
    identity.changedNanoseconds = static_cast<std::int64_t>(st.st_ctim.tv_nsec);
    return identity;
}

// The identity of a regular file from a status just read (the result of
// stat or lstat); EINVAL for anything but a regular file.
std::error_code RegularIdentity(int statResult, const struct stat& status, FileIdentity& identity)
{
    if (statResult != 0) {
        return LastError(EIO);
    }
    if (!S_ISREG(status.st_mode)) {
        return Errno(EINVAL);
    }
    identity = IdentityOf(status);
    return {};
}

PathStatus StatusOf(const struct stat& st)
{
    PathStatus status;
    if (S_ISREG(st.st_mode)) {
        status.kind = PathStatus::Kind::Regular;
    } else if (S_ISDIR(st.st_mode)) {
        status.kind = PathStatus::Kind::Folder;
    } else if (S_ISLNK(st.st_mode)) {
        status.kind = PathStatus::Kind::Link;
    } else {
        status.kind = PathStatus::Kind::Other;
    }
    status.mode = static_cast<unsigned>(st.st_mode) & 0777U;
    status.owner = static_cast<std::uint32_t>(st.st_uid);
    status.group = static_cast<std::uint32_t>(st.st_gid);
    status.size = static_cast<std::uint64_t>(st.st_size);
    status.links = static_cast<std::uint64_t>(st.st_nlink);
    status.identity = IdentityOf(st);
    return status;
}

// The status just read (the result of lstat or fstatat without following a
// link), or Kind::Missing where there is nothing: no error.
std::error_code StatusOrMissing(int statResult, const struct stat& st, PathStatus& status)
{
    if (statResult != 0) {
        const std::error_code error = LastError(EIO);
        if (error != std::errc::no_such_file_or_directory) {
            return error;
        }
        status = PathStatus{};
        return {};
    }
    status = StatusOf(st);
    return {};
}

// Whether an access control list call failed because the file system keeps
// no lists.
bool KeepsNoAccessLists(const std::error_code& error)
{
    return error == std::errc::operation_not_supported || error == std::errc::not_supported;
}

} // namespace zeltra::posix
