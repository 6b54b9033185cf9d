#include "file_system.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>

#include <sys/stat.h>

namespace zeltra {
namespace fs = std::filesystem;

namespace {

// errno of the last failed C library call, or fallback when it left none.
int LastError(int fallback)
{
    return errno != 0 ? errno : fallback;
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
    static thread_local std::mt19937_64 engine{std::random_device{}() ^
                                               static_cast<std::uint64_t>(
                                                   std::chrono::steady_clock::now().time_since_epoch().count())};
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uint64_t bits = engine() ^ counter.fetch_add(1);
    std::string suffix;
    for (int i = 0; i < 8; ++i) {
        suffix += kAlphabet[bits % 36];
        bits /= 36;
    }
    return suffix;
}

} // namespace

void FileSystem::FileCloser::operator()(std::FILE* f) const
{
    if (f != nullptr) {
        std::fclose(f);
    }
}

int FileSystem::RegularFileSize(const std::string& path, std::uint64_t& size)
{
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) {
        return ec.value();
    }
    if (fs::is_directory(status)) {
        return EISDIR;
    }
    if (!fs::is_regular_file(status)) {
        return EINVAL;
    }
    size = fs::file_size(path, ec);
    return ec ? ec.value() : 0;
}

bool FileSystem::SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

int FileSystem::OpenRead(const std::string& path, File& file)
{
    errno = 0;
    file.reset(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return LastError(EIO);
    }
    Unbuffer(file.get());
    return 0;
}

int FileSystem::Read(std::FILE* file, unsigned char* buffer, std::size_t n, std::size_t& got)
{
    errno = 0;
    got = std::fread(buffer, 1, n, file);
    if (got < n && std::ferror(file)) {
        return LastError(EIO);
    }
    return 0;
}

int FileSystem::CreateTemporary(const std::string& target, std::string& tempPath, File& file)
{
    const fs::path folder = fs::path(target).parent_path();
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        const fs::path candidate = folder / (".zeltra-" + RandomSuffix() + ".tmp");
        errno = 0;
        // "x": fails when the name exists, so no other file is ever opened.
        file.reset(std::fopen(candidate.c_str(), "wbx"));
        if (file) {
            Unbuffer(file.get());
            tempPath = candidate.string();
            return 0;
        }
        error = LastError(EIO);
    }
    return error;
}

int FileSystem::Write(std::FILE* file, const unsigned char* data, std::size_t n)
{
    errno = 0;
    if (n != 0 && std::fwrite(data, 1, n, file) != n) {
        return LastError(EIO);
    }
    return 0;
}

int FileSystem::CloseWritten(File& file)
{
    std::FILE* f = file.release();
    if (f == nullptr) {
        return 0;
    }
    errno = 0;
    const bool flushed = std::fflush(f) == 0;
    const int flushError = flushed ? 0 : LastError(EIO);
    errno = 0;
    const bool closed = std::fclose(f) == 0;
    if (!flushed) {
        return flushError;
    }
    return closed ? 0 : LastError(EIO);
}

int FileSystem::Rename(const std::string& from, const std::string& to)
{
    errno = 0;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : LastError(EIO);
}

int FileSystem::Remove(const std::string& path)
{
    // Only files are deleted; std::remove would also take an empty folder.
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(path, ec))) {
        return EISDIR;
    }
    errno = 0;
    return std::remove(path.c_str()) == 0 ? 0 : LastError(EIO);
}

bool FileIdentity::operator==(const FileIdentity& other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
}

int FileSystem::Identify(const std::string& path, FileIdentity& identity)
{
    struct stat status {};
    errno = 0;
    if (::lstat(path.c_str(), &status) != 0) {
        return LastError(EIO);
    }
    if (!S_ISREG(status.st_mode)) {
        return EINVAL;
    }
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.inode = static_cast<std::uint64_t>(status.st_ino);
    identity.size = static_cast<std::uint64_t>(status.st_size);
    identity.modifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec);
    identity.modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    return 0;
}

FileSystem& DefaultFileSystem()
{
    static FileSystem real;
    return real;
}

} // namespace zeltra
