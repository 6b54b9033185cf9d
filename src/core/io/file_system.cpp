// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/file_system.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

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

std::string TemporaryName(const fs::path& folder)
{
    return (folder / (".zeltra-" + RandomSuffix() + ".tmp")).string();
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
    return status;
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

std::error_code FileSystem::OpenSource(const std::string& path, File& file, PathStatus& status)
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

std::error_code FileSystem::Inspect(const std::string& path, PathStatus& status)
{
    struct stat st {};
    errno = 0;
    if (::lstat(path.c_str(), &st) != 0) {
        const std::error_code error = LastError(EIO);
        if (error == std::errc::no_such_file_or_directory) {
            status = PathStatus{};
            return {};
        }
        return error;
    }
    status = StatusOf(st);
    return {};
}

std::error_code FileSystem::Read(std::FILE* file, unsigned char* buffer, std::size_t n, std::size_t& got)
{
    errno = 0;
    got = std::fread(buffer, 1, n, file);
    if (got < n && std::ferror(file)) {
        return LastError(EIO);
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

std::error_code FileSystem::CreateTemporary(const std::string& target, std::string& tempPath, File& file)
{
    // Any refusal of the unnamed file (a file system without it, an old
    // kernel) leaves the named one; that reports its own error.
    if (!CreateUnnamedTemporary(target, file)) {
        tempPath.clear();
        return {};
    }
    return CreateNamedTemporary(target, tempPath, file);
}

std::error_code FileSystem::CreateUnnamedTemporary(const std::string& target, File& file)
{
    // Naming it later goes through /proc; without /proc it could not be named.
    if (::access("/proc/self/fd", X_OK) != 0) {
        return Errno(EOPNOTSUPP);
    }
    errno = 0;
    const int fd = ::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        return LastError(EOPNOTSUPP);
    }
    return StreamOn(fd, "wb", file);
}

std::error_code FileSystem::CreateNamedTemporary(const std::string& target, std::string& tempPath, File& file)
{
    const fs::path folder = FolderOf(target);
    std::error_code error = Errno(EEXIST);
    for (int attempt = 0; attempt < 100 && error == std::errc::file_exists; ++attempt) {
        const std::string candidate = TemporaryName(folder);
        errno = 0;
        // O_EXCL: fails when the name exists, so no other file is ever opened.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            tempPath = candidate;
            if (const std::error_code e = StreamOn(fd, "wb", file)) {
                ::unlink(candidate.c_str());
                tempPath.clear();
                return e;
            }
            return {};
        }
        error = LastError(EIO);
    }
    return error;
}

std::error_code FileSystem::Write(std::FILE* file, const unsigned char* data, std::size_t n)
{
    errno = 0;
    if (n != 0 && std::fwrite(data, 1, n, file) != n) {
        return LastError(EIO);
    }
    return {};
}

std::error_code FileSystem::SetAttributes(std::FILE* file, const FileAttributes& attributes)
{
    const int fd = ::fileno(file);
    unsigned mode = attributes.mode & 0777U;
    if (attributes.keepOwner) {
        GiveOwner(fd, attributes);
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            return LastError(EIO);
        }
        if (static_cast<std::uint32_t>(st.st_gid) != attributes.group) {
            // Members of the file's group were others to the file replaced.
            mode = (mode & 0707U) | ((mode & 07U) << 3U);
        }
    }
    errno = 0;
    return ::fchmod(fd, mode) == 0 ? std::error_code{} : LastError(EIO);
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

std::error_code FileSystem::NameTemporary(std::FILE* file, const std::string& target, std::string& tempPath)
{
    if (!tempPath.empty()) {
        return {};
    }
    const std::string handle = "/proc/self/fd/" + std::to_string(::fileno(file));
    const fs::path folder = FolderOf(target);
    std::error_code error = Errno(EEXIST);
    for (int attempt = 0; attempt < 100 && error == std::errc::file_exists; ++attempt) {
        const std::string candidate = TemporaryName(folder);
        errno = 0;
        // linkat never replaces an existing name (EEXIST).
        if (::linkat(AT_FDCWD, handle.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            tempPath = candidate;
            return {};
        }
        error = LastError(EIO);
    }
    return error;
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

std::error_code FileSystem::Rename(const std::string& from, const std::string& to)
{
    errno = 0;
    return std::rename(from.c_str(), to.c_str()) == 0 ? std::error_code{} : LastError(EIO);
}

std::error_code FileSystem::SyncFolder(const std::string& path)
{
    errno = 0;
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return LastError(EIO);
    }
    errno = 0;
    const std::error_code error = ::fsync(fd) == 0 ? std::error_code{} : LastError(EIO);
    ::close(fd);
    // Some file systems cannot sync a folder at all; their entries are then
    // as safe as they get.
    if (error == std::errc::invalid_argument || error == std::errc::operation_not_supported ||
        error == std::errc::read_only_file_system) {
        return {};
    }
    return error;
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
           modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
}

std::error_code FileSystem::Identify(const std::string& path, FileIdentity& identity)
{
    struct stat status {};
    errno = 0;
    if (::lstat(path.c_str(), &status) != 0) {
        return LastError(EIO);
    }
    if (!S_ISREG(status.st_mode)) {
        return Errno(EINVAL);
    }
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.inode = static_cast<std::uint64_t>(status.st_ino);
    identity.size = static_cast<std::uint64_t>(status.st_size);
    identity.modifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec);
    identity.modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    return {};
}

FileSystem& DefaultFileSystem()
{
    static FileSystem real;
    return real;
}

} // namespace zeltra
