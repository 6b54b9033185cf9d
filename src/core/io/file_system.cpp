// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/file_system.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include <acl/libacl.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "io/interruption.h"

namespace zeltra {
namespace fs = std::filesystem;

namespace {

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

std::string RandomSuffix()
{
    static std::atomic<unsigned> counter{0};
    static thread_local std::mt19937_64 engine{
        std::random_device{}() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uint64_t bits = engine() ^ counter.fetch_add(1);
    std::string suffix;
    for (int i = 0; i < 8; ++i) {
        suffix += kAlphabet[bits % 36];
        bits /= 36;
    }
    return suffix;
}

// A named temporary file: ".zeltra-" and eight letters or digits, ".tmp".
const std::string TEMPORARY_PREFIX = ".zeltra-";
const std::string TEMPORARY_SUFFIX = ".tmp";
constexpr std::size_t TEMPORARY_RANDOM_LENGTH = 8;

std::string TemporaryName()
{
    return TEMPORARY_PREFIX + RandomSuffix() + TEMPORARY_SUFFIX;
}

bool IsTemporaryName(const std::string& name)
{
    if (name.size() != TEMPORARY_PREFIX.size() + TEMPORARY_RANDOM_LENGTH + TEMPORARY_SUFFIX.size() ||
        name.compare(0, TEMPORARY_PREFIX.size(), TEMPORARY_PREFIX) != 0 ||
        name.compare(name.size() - TEMPORARY_SUFFIX.size(), TEMPORARY_SUFFIX.size(), TEMPORARY_SUFFIX) != 0) {
        return false;
    }
    for (std::size_t i = TEMPORARY_PREFIX.size(); i < TEMPORARY_PREFIX.size() + TEMPORARY_RANDOM_LENGTH; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

// The name through which /proc reaches an open descriptor's file; linkat
// gives a file without a name (or another one) a name through it.
std::string ProcPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// Folder that holds path; "." for a bare name.
fs::path FolderOf(const std::string& path)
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

// Waits until fd is ready for events (POLLIN or POLLOUT) or a
// RequestInterruption comes (EINTR). A closed other end or an error counts as
// ready: the read or write that follows reports it.
std::error_code AwaitReady(int fd, short events)
{
    for (;;) {
        if (InterruptionRequested()) {
            return Errno(EINTR);
        }
        pollfd waits[2] = {{fd, events, 0}, {InterruptionDescriptor(), POLLIN, 0}};
        const nfds_t count = waits[1].fd >= 0 ? 2 : 1;
        errno = 0;
        const int ready = ::poll(waits, count, -1);
        if (ready < 0 && errno != EINTR) {
            return LastError(EIO);
        }
        if (ready > 0 && waits[0].revents != 0) {
            return {};
        }
    }
}

// What a system call that waited and was interrupted by a signal means: a
// stop when one was requested, else only that it must be called again.
bool StopsOn(int error)
{
    return error == EINTR && InterruptionRequested();
}

// The time a status last changed.
std::chrono::system_clock::time_point ChangeTimeOf(const struct stat& st)
{
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(st.st_ctim.tv_sec) + std::chrono::nanoseconds(st.st_ctim.tv_nsec)));
}

// Removes name in folder when it is a leftover: a regular file whose status
// last changed more than LEFTOVER_AGE before now and that no run holds
// locked. True when it was removed; its size in bytes.
bool RemoveIfLeftover(const Descriptor& folder, const std::string& name, std::chrono::system_clock::time_point now,
                      std::uint64_t& bytes)
{
    // Without O_NONBLOCK a pipe under the name would wait for a writer.
    const Descriptor file(
        ::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!file || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || now - ChangeTimeOf(st) <= LEFTOVER_AGE) {
        return false;
    }
    // A live run holds its file locked; a lock that cannot be taken for any
    // reason leaves the file alone.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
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

// Gives the file owner and group where the process may; where only the group
// can be given, that alone. Refusals are no failure: the file then keeps the
// runner as its owner.
void GiveOwner(int fd, const FileAttributes& attributes)
{
    if (::fchown(fd, attributes.owner, attributes.group) != 0) {
        [[maybe_unused]] const int group_only = ::fchown(fd, static_cast<uid_t>(-1), attributes.group);
    }
}

// Whether an access control list call failed because the file system keeps
// no lists.
bool KeepsNoAccessLists(const std::error_code& error)
{
    return error == std::errc::operation_not_supported || error == std::errc::not_supported;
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

void FileSystem::FileCloser::operator()(std::FILE* f) const
{
    if (f != nullptr) {
        std::fclose(f);
    }
}

std::error_code FileSystem::RegularFileSize(const std::string& path, std::uint64_t& size)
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

bool FileSystem::SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

std::error_code FileSystem::OpenRead(const std::string& path, File& file)
{
    errno = 0;
    file.reset(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return LastError(EIO);
    }
    Unbuffer(file.get());
    return {};
}

std::error_code FileSystem::OpenDescriptor(int fd, const char* mode, File& file)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) {
        // A description of the pipe's own: O_NONBLOCK there leaves the
        // shell's description (shared with other programs) as it was, and
        // lets a wait on a stalled pipe watch for an interruption too.
        const int access = mode[0] == 'r' ? O_RDONLY : O_WRONLY;
        const int own = ::open(ProcPath(fd).c_str(), access | O_NONBLOCK | O_CLOEXEC);
        if (own >= 0) {
            return StreamOn(own, mode, file);
        }
    }
    errno = 0;
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
        return LastError(EBADF);
    }
    return StreamOn(copy, mode, file);
}

bool FileSystem::SameFileAsDescriptor(const std::string& path, int fd)
{
    struct stat byPath {};
    struct stat byDescriptor {};
    return ::stat(path.c_str(), &byPath) == 0 && ::fstat(fd, &byDescriptor) == 0 &&
           byPath.st_dev == byDescriptor.st_dev && byPath.st_ino == byDescriptor.st_ino;
}

bool FileSystem::SameFileDescriptors(int a, int b)
{
    struct stat first {};
    struct stat second {};
    return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && S_ISREG(first.st_mode) && S_ISREG(second.st_mode) &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::error_code FileSystem::OpenSource(const std::string& path, File& file, PathStatus& status)
{
    return OpenRegularFile(path, file, status);
}

std::error_code FileSystem::OpenRegular(const std::string& path, File& file)
{
    PathStatus status;
    return OpenRegularFile(path, file, status);
}

std::error_code FileSystem::Inspect(const std::string& path, PathStatus& status)
{
    struct stat st {};
    errno = 0;
    return StatusOrMissing(::lstat(path.c_str(), &st), st, status);
}

// The streams are unbuffered: reading and writing their descriptors
// directly leaves nothing behind in them.
std::error_code FileSystem::Read(std::FILE* file, unsigned char* buffer, std::size_t n, std::size_t& got)
{
    const int fd = ::fileno(file);
    got = 0;
    while (got < n) {
        errno = 0;
        const ssize_t r = ::read(fd, buffer + got, n - got);
        if (r > 0) {
            got += static_cast<std::size_t>(r);
            continue;
        }
        if (r == 0) {
            break;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (const std::error_code e = AwaitReady(fd, POLLIN)) {
                return e;
            }
        } else if (errno != EINTR || StopsOn(errno)) {
            return LastError(EIO);
        }
    }
    return {};
}

std::error_code FileSystem::ReadAt(std::FILE* file, std::uint64_t offset, unsigned char* buffer, std::size_t n,
                                   std::size_t& got)
{
    const int fd = ::fileno(file);
    got = 0;
    while (got < n) {
        errno = 0;
        const ssize_t r = ::pread(fd, buffer + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0) {
            return LastError(EIO);
        }
        if (r == 0) {
            break;
        }
        got += static_cast<std::size_t>(r);
    }
    return {};
}

std::error_code FileSystem::OpenFolder(const std::string& path, Descriptor& folder)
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

std::error_code FileSystem::InspectAt(const Descriptor& folder, const std::string& name, PathStatus& status)
{
    struct stat st {};
    errno = 0;
    return StatusOrMissing(::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW), st, status);
}

std::error_code FileSystem::InspectWithAccessListAt(const Descriptor& folder, const std::string& name,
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

std::error_code FileSystem::RemoveLeftovers(const Descriptor& folder, Leftovers& removed)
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
        if (RemoveIfLeftover(folder, name, now, bytes)) {
            ++removed.count;
            removed.bytes += bytes;
        }
    }
    return {};
}

std::chrono::system_clock::time_point FileSystem::Now()
{
    return std::chrono::system_clock::now();
}

std::error_code FileSystem::CreateTemporary(const Descriptor& folder, std::string& tempName, File& file)
{
    // Any refusal of the unnamed file (a file system without it, an old
    // kernel) leaves the named one; that reports its own error.
    if (!CreateUnnamedTemporary(folder, file)) {
        tempName.clear();
        return {};
    }
    return CreateNamedTemporary(folder, tempName, file);
}

std::error_code FileSystem::CreateUnnamedTemporary(const Descriptor& folder, File& file)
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

std::error_code FileSystem::CreateNamedTemporary(const Descriptor& folder, std::string& tempName, File& file)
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

std::error_code FileSystem::HoldWritten(std::FILE* file, Descriptor& held)
{
    errno = 0;
    const int fd = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        return LastError(EBADF);
    }
    held.reset(fd);
    // The lock belongs to the file's open description, which the stream and
    // this descriptor share: it lasts until both are closed.
    [[maybe_unused]] const int locked = ::flock(fd, LOCK_EX | LOCK_NB);
    return {};
}

std::error_code FileSystem::Write(std::FILE* file, const unsigned char* data, std::size_t n)
{
    const int fd = ::fileno(file);
    std::size_t done = 0;
    while (done < n) {
        errno = 0;
        const ssize_t w = ::write(fd, data + done, n - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (const std::error_code e = AwaitReady(fd, POLLOUT)) {
                return e;
            }
        } else if (w == 0 || errno != EINTR || StopsOn(errno)) {
            return LastError(EIO);
        }
    }
    return {};
}

std::error_code FileSystem::SetAttributes(std::FILE* file, const FileAttributes& attributes)
{
    const int fd = ::fileno(file);
    unsigned mode = attributes.mode & 0777U;
    AccessList list = attributes.access.LimitedTo(mode);
    if (attributes.keepOwner) {
        GiveOwner(fd, attributes);
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            return LastError(EIO);
        }
        if (static_cast<std::uint32_t>(st.st_gid) != attributes.group) {
            // Members of the file's group were others to the file replaced.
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
    const std::error_code e = WriteAccessList(file, list);
    return KeepsNoAccessLists(e) ? std::error_code{} : e;
}

std::error_code FileSystem::ReadAccessList(int fd, AccessList& list)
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

std::error_code FileSystem::WriteAccessList(std::FILE* file, const AccessList& list)
{
    errno = 0;
    return ::acl_set_fd(::fileno(file), static_cast<acl_t>(list.get())) == 0 ? std::error_code{} : LastError(EIO);
}

std::error_code FileSystem::AccessListOf(int fd, AccessList& list)
{
    list = {};
    const std::error_code e = ReadAccessList(fd, list);
    return KeepsNoAccessLists(e) ? std::error_code{} : e;
}

std::error_code FileSystem::Sync(std::FILE* file)
{
    errno = 0;
    if (std::fflush(file) != 0) {
        return LastError(EIO);
    }
    errno = 0;
    return ::fsync(::fileno(file)) == 0 ? std::error_code{} : LastError(EIO);
}

void FileSystem::StartWriteBack(std::FILE* file)
{
#ifdef SYNC_FILE_RANGE_WRITE
    // Linux: queue every dirty page of the file for writing (offset and
    // length 0 mean the whole file); pages already on their way are skipped.
    ::sync_file_range(::fileno(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)file;
#endif
}

std::error_code FileSystem::CloseWritten(File& file)
{
    std::FILE* f = file.release();
    if (f == nullptr) {
        return {};
    }
    errno = 0;
    const bool flushed = std::fflush(f) == 0;
    const std::error_code flushError = flushed ? std::error_code{} : LastError(EIO);
    errno = 0;
    const bool closed = std::fclose(f) == 0;
    if (!flushed) {
        return flushError;
    }
    return closed ? std::error_code{} : LastError(EIO);
}

std::error_code FileSystem::NameTemporary(const Descriptor& held, const Descriptor& folder, std::string& tempName)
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

std::error_code FileSystem::NameNew(const Descriptor& held, const Descriptor& folder, const std::string& tempName,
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
    if (::renameat2(at, tempName.c_str(), at, name.c_str(), RENAME_NOREPLACE) == 0) {
        return {};
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return LastError(EIO);
    }
    // A file system without that kind of rename: a second link fails on an
    // existing name too; the temporary name goes after it.
    errno = 0;
    if (::linkat(at, tempName.c_str(), at, name.c_str(), 0) == 0) {
        ::unlinkat(at, tempName.c_str(), 0);
        return {};
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) {
        return LastError(EIO);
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

std::error_code FileSystem::RenameAt(const Descriptor& folder, const std::string& from, const std::string& to)
{
    errno = 0;
    return ::renameat(folder.get(), from.c_str(), folder.get(), to.c_str()) == 0 ? std::error_code{} : LastError(EIO);
}

std::error_code FileSystem::SyncFolder(const Descriptor& folder)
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

std::error_code FileSystem::RemoveAt(const Descriptor& folder, const std::string& name)
{
    errno = 0;
    return ::unlinkat(folder.get(), name.c_str(), 0) == 0 ? std::error_code{} : LastError(EIO);
}

std::error_code FileSystem::Remove(const std::string& path)
{
    // Only files are deleted; std::remove would also take an empty folder.
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(path, ec))) {
        return Errno(EISDIR);
    }
    errno = 0;
    return std::remove(path.c_str()) == 0 ? std::error_code{} : LastError(EIO);
}

bool FileIdentity::operator==(const FileIdentity& other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds &&
           changedSeconds == other.changedSeconds && changedNanoseconds == other.changedNanoseconds;
}

std::error_code FileSystem::Identify(const std::string& path, FileIdentity& identity)
{
    struct stat status {};
    errno = 0;
    return RegularIdentity(::lstat(path.c_str(), &status), status, identity);
}

std::error_code FileSystem::IdentifySource(const std::string& path, FileIdentity& identity)
{
    struct stat status {};
    errno = 0;
    return RegularIdentity(::stat(path.c_str(), &status), status, identity);
}

std::error_code FileSystem::IdentifyDescriptor(const Descriptor& descriptor, FileIdentity& identity)
{
    struct stat status {};
    errno = 0;
    if (::fstat(descriptor.get(), &status) != 0) {
        return LastError(EBADF);
    }
    identity = IdentityOf(status);
    return {};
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
    static FileSystem real;
    return real;
}

} // namespace zeltra
