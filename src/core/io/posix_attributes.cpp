// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/posix_file_system.h"

#include <acl/libacl.h>
#include <cerrno>

#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/posix_calls.h"

namespace zeltra {
using namespace posix;

namespace {

// Gives the file owner and group where the process may; where only the group
// can be given, that alone. Refusals are no failure: the file then keeps the
// runner as its owner.
void GiveOwner(int fd, const FileAttributes& attributes)
{
    if (::fchown(fd, attributes.owner, attributes.group) != 0) {
        [[maybe_unused]] const int group_only = ::fchown(fd, static_cast<uid_t>(-1), attributes.group);
    }
}

// Where a written file took over a list from its folder's default list,
// leaves it its permission bits (mode) alone.
std::error_code DropInheritedAccessList(FileSystem& files, int fd, unsigned mode)
{
    AccessList inherited;
    if (const std::error_code e = files.AccessListOf(fd, inherited); e || inherited.empty()) {
        return e;
    }
    const std::unique_ptr<void, int (*)(void*)> bits(::acl_from_mode(static_cast<mode_t>(mode)), ::acl_free);
    errno = 0;
    if (!bits || ::acl_set_fd(fd, static_cast<acl_t>(bits.get())) != 0) {
        return LastError(EIO);
    }
    return {};
}

// The access control list of name in folder through a descriptor for
// reading, for where a handle on the file (whose status is handled) leads
// nowhere: only while name is still that file.
std::error_code AccessListByName(const Descriptor& folder, const std::string& name, const struct stat& handled,
                                 FileSystem& files, AccessList& list)
{
    errno = 0;
    const Descriptor readable(
        ::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!readable || ::fstat(readable.get(), &st) != 0) {
        return LastError(EIO);
    }
    if (st.st_dev != handled.st_dev || st.st_ino != handled.st_ino) {
        return Errno(ESTALE);
    }
    return files.AccessListOf(readable.get(), list);
}

} // namespace

unsigned CurrentUmask()
{
    // Read where the kernel shows it, for setting and restoring the mask
    // would briefly change it for every thread of the process.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "Umask:") == 0) {
            return static_cast<unsigned>(std::stoul(line.substr(6), nullptr, 8)) & 0777U;
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return static_cast<unsigned>(mask) & 0777U;
}

std::error_code PosixFileSystem::InspectWithAccessListAt(const Descriptor& folder, const std::string& name,
                                                         PathStatus& status, AccessList& list)
{
    list = {};
    errno = 0;
    // A handle reads no bytes and needs no permission on the file itself.
    const Descriptor handle(::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!handle) {
        return StatusOrMissing(-1, st, status);
    }
    errno = 0;
    if (const std::error_code e = StatusOrMissing(::fstat(handle.get(), &st), st, status)) {
        return e;
    }
    if (status.kind != PathStatus::Kind::Regular) {
        return {};
    }
    const std::error_code e = AccessListOf(handle.get(), list);
    // Without /proc a handle leads nowhere; a descriptor for reading does,
    // where the process may read the file.
    return e == std::errc::no_such_file_or_directory ? AccessListByName(folder, name, st, *this, list) : e;
}

std::error_code PosixFileSystem::SetAttributes(int fd, const FileAttributes& attributes)
{
    unsigned mode = attributes.mode & 0777U;
    AccessList list = attributes.access.LimitedTo(mode);
    if (attributes.keepOwner || attributes.keepGroup) {
        if (attributes.keepOwner) {
            GiveOwner(fd, attributes);
        } else {
            // A group the process is no member of stays with the folder's.
            [[maybe_unused]] const int given = ::fchown(fd, static_cast<uid_t>(-1), attributes.group);
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            return LastError(EIO);
        }
        if (static_cast<std::uint32_t>(st.st_gid) != attributes.group) {
            // Members of the file's group (a setgid folder's, the runner's)
            // were others to the file it replaces or is made from.
            mode = (mode & 0707U) | ((mode & 07U) << 3U);
            list = list.WithOthersAsOwningGroup();
        }
    }
    if (!list.empty()) {
        // The list sets the group bits to its mask; where it cannot be
        // kept, these bits stand, which grant no more than it did.
        mode = list.PermissionBits();
    }
    errno = 0;
    if (::fchmod(fd, mode) != 0) {
        return LastError(EIO);
    }
    if (list.empty()) {
        return attributes.exactAccess ? DropInheritedAccessList(*this, fd, mode) : std::error_code{};
    }
    const std::error_code e = WriteAccessList(fd, list);
    return KeepsNoAccessLists(e) ? std::error_code{} : e;
}

std::error_code PosixFileSystem::ReadAccessList(int fd, AccessList& list)
{
    errno = 0;
    acl_t read = ::acl_get_fd(fd);
    if (read == nullptr && errno == EBADF) {
        // A handle: /proc leads to the very file it holds.
        errno = 0;
        read = ::acl_get_file(ProcPath(fd).c_str(), ACL_TYPE_ACCESS);
    }
    if (read == nullptr) {
        return LastError(EIO);
    }
    list = AccessList::Adopt(read);
    return {};
}

std::error_code PosixFileSystem::WriteAccessList(int fd, const AccessList& list)
{
    errno = 0;
    return ::acl_set_fd(fd, static_cast<acl_t>(list.get())) == 0 ? std::error_code{} : LastError(EIO);
}

} // namespace zeltra
