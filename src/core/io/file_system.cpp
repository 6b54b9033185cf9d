// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/file_system.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>

#include "io/posix_calls.h"
#include "io/posix_file_system.h"

namespace zeltra {
using namespace posix;

void FileSystem::FileCloser::operator()(std::FILE* f) const
{
    if (f != nullptr) {
        std::fclose(f);
    }
}

std::error_code FileSystem::AccessListOf(int fd, AccessList& list)
{
    list = {};
    const std::error_code e = ReadAccessList(fd, list);
    return KeepsNoAccessLists(e) ? std::error_code{} : e;
}

std::error_code FileSystem::CreateTemporary(const std::string& target, std::string& tempPath, File& file)
{
    Descriptor folder;
    if (const std::error_code e = OpenFolder(target, folder)) {
        return e;
    }
    std::string tempName;
    if (const std::error_code e = CreateTemporary(folder, tempName, file)) {
        return e;
    }
    tempPath = tempName.empty() ? std::string() : (FolderOf(target) / tempName).string();
    return {};
}

std::error_code FileSystem::NameTemporary(std::FILE* file, const std::string& target, std::string& tempPath)
{
    if (!tempPath.empty()) {
        return {};
    }
    Descriptor folder;
    Descriptor held;
    if (const std::error_code e = OpenFolder(target, folder)) {
        return e;
    }
    errno = 0;
    held.reset(::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0));
    if (!held) {
        return LastError(EBADF);
    }
    std::string tempName;
    if (const std::error_code e = NameTemporary(held, folder, tempName)) {
        return e;
    }
    tempPath = (FolderOf(target) / tempName).string();
    return {};
}

std::error_code FileSystem::SyncFolder(const std::string& path)
{
    Descriptor folder;
    if (const std::error_code e = OpenFolder(path, folder)) {
        return e;
    }
    return SyncFolder(folder);
}

std::error_code FileSystem::RemoveDurably(const std::string& path)
{
    if (const std::error_code e = Remove(path)) {
        return e;
    }
    // Best effort: the file is gone either way.
    [[maybe_unused]] const std::error_code synced = SyncFolder(path);
    return {};
}

FileSystem& DefaultFileSystem()
{
    static PosixFileSystem real;
    return real;
}

} // namespace zeltra
