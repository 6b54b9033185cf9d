#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace zeltra {

// What tells a file at a path from any other: the file itself (device and
// inode), its size and its last modification. Two equal identities taken at
// different times mean that the path still names the same, unchanged file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileIdentity& other) const;
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// The file operations of the transform. The transform reaches the disk only
// through this interface, so that every step can be made to fail.
// Every operation returns 0 on success or an errno value.
class FileSystem {
public:
    struct FileCloser {
        void operator()(std::FILE* f) const;
    };
    using File = std::unique_ptr<std::FILE, FileCloser>;

    virtual ~FileSystem() = default;

    // Size of a regular file; ENOENT, EISDIR or EINVAL (not a regular file).
    virtual int RegularFileSize(const std::string& path, std::uint64_t& size);
    // Whether two paths name the same existing file.
    virtual bool SameFile(const std::string& a, const std::string& b);
    virtual int OpenRead(const std::string& path, File& file);
    // Reads up to n bytes; got < n only at the end of the file.
    virtual int Read(std::FILE* file, unsigned char* buffer, std::size_t n, std::size_t& got);
    // Creates a new, empty file beside target, under a name no other file has.
    virtual int CreateTemporary(const std::string& target, std::string& tempPath, File& file);
    virtual int Write(std::FILE* file, const unsigned char* data, std::size_t n);
    // Flushes and closes a written file.
    virtual int CloseWritten(File& file);
    // Moves from over to, replacing to.
    virtual int Rename(const std::string& from, const std::string& to);
    // Deletes a file (never a folder: EISDIR).
    virtual int Remove(const std::string& path);
    // Identity of the regular file at path itself (a symbolic link is not
    // followed); EINVAL when path names anything else.
    virtual int Identify(const std::string& path, FileIdentity& identity);
};

// The real file system.
FileSystem& DefaultFileSystem();

} // namespace zeltra
