// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/posix_file_system.h"

#include <cerrno>
#include <chrono>

#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "io/posix_calls.h"
#include "io/temporary_name.h"

namespace zeltra {
using namespace posix;

namespace {

// The time a status last changed.
std::chrono::system_clock::time_point ChangeTimeOf(const struct stat& st)
{
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(st.st_ctim.tv_sec) + std::chrono::nanoseconds(st.st_ctim.tv_nsec)));
}

// Whether st is one of keep.
bool Kept(const struct stat& st, const std::vector<FileIdentity>& keep)
{
    for (const FileIdentity& identity : keep) {
        if (identity.device == static_cast<std::uint64_t>(st.st_dev) &&
            identity.inode == static_cast<std::uint64_t>(st.st_ino)) {
            return true;
        }
    }
    return false;
}

// Whether the file is what a killed run of this user leaves: a regular file
// with one name, its own, no file the caller keeps, and old enough that no
// live run can be about to lock it.
bool LooksLeftBehind(const struct stat& st, const std::vector<FileIdentity>& keep,
                     std::chrono::system_clock::time_point now)
{
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid() && !Kept(st, keep) &&
           now - ChangeTimeOf(st) > LEFTOVER_AGE;
}

// Removes name in folder when it is a leftover (LooksLeftBehind) that no run
// holds locked. True when it was removed; its size in bytes.
bool RemoveIfLeftover(PosixFileSystem& files, const Descriptor& folder, const std::string& name,
                      const std::vector<FileIdentity>& keep, std::chrono::system_clock::time_point now,
                      std::uint64_t& bytes)
{
    // Without O_NONBLOCK a pipe under the name would wait for a writer.
    const Descriptor file(
        ::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!file || ::fstat(file.get(), &st) != 0 || !LooksLeftBehind(st, keep, now)) {
        return false;
    }
    // A live run holds its file locked; a lock that cannot be taken for any
    // reason leaves the file alone.
    if (files.Lock(file.get())) {
        return false;
    }
    struct stat there {};
    if (::fstatat(folder.get(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 || there.st_dev != st.st_dev ||
        there.st_ino != st.st_ino || ::unlinkat(folder.get(), name.c_str(), 0) != 0) {
        return false;
    }
    bytes = static_cast<std::uint64_t>(st.st_size);
    return true;
}

} // namespace

std::error_code PosixFileSystem::RemoveLeftovers(const Descriptor& folder, const std::vector<FileIdentity>& keep,
                                                 Leftovers& removed)
{
    removed = {};
    errno = 0;
    // A listing of its own: the folder's descriptor may be a mere handle.
    const int listed = ::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) {
        return LastError(EIO);
    }
    DIR* entries = ::fdopendir(listed);
    if (entries == nullptr) {
        const std::error_code error = LastError(EIO);
        ::close(listed);
        return error;
    }
    const std::chrono::system_clock::time_point now = Now();
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(entries)) {
        if (IsTemporaryName(entry->d_name)) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(entries);
    for (const std::string& name : names) {
        std::uint64_t bytes = 0;
        if (RemoveIfLeftover(*this, folder, name, keep, now, bytes)) {
            ++removed.count;
            removed.bytes += bytes;
        }
    }
    return {};
}

std::chrono::system_clock::time_point PosixFileSystem::Now()
{
    return std::chrono::system_clock::now();
}

} // namespace zeltra
