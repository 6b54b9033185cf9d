// SPDX-License-Identifier: GPL-3.0-or-later
#include "failing_file_system.h"

namespace zeltra::test {

bool FailingFileSystem::Hit(Step step)
{
    if (step != step_ || ++calls_[static_cast<int>(step)] != nth_) {
        return false;
    }
    fired_ = true;
    return true;
}

std::error_code FailingFileSystem::OpenRead(const std::string& path, File& file)
{
    return Hit(Step::OpenSource) ? error_ : FileSystem::OpenRead(path, file);
}

std::error_code FailingFileSystem::OpenSource(const std::string& path, File& file, PathStatus& status)
{
    return Hit(Step::OpenSource) ? error_ : FileSystem::OpenSource(path, file, status);
}

std::error_code FailingFileSystem::Read(std::FILE* file, unsigned char* buffer, std::size_t n, std::size_t& got)
{
    return Hit(Step::Read) ? error_ : FileSystem::Read(file, buffer, n, got);
}

std::error_code FailingFileSystem::CreateTemporary(const std::string& target, std::string& tempPath, File& file)
{
    return Hit(Step::CreateTemporary) ? error_ : FileSystem::CreateTemporary(target, tempPath, file);
}

std::error_code FailingFileSystem::CreateUnnamedTemporary(const std::string& target, File& file)
{
    return Hit(Step::CreateUnnamedTemporary) ? error_ : FileSystem::CreateUnnamedTemporary(target, file);
}

std::error_code FailingFileSystem::Write(std::FILE* file, const unsigned char* data, std::size_t n)
{
    if (Hit(Step::Write)) {
        // A full disk takes part of the data before it refuses.
        FileSystem::Write(file, data, n / 2);
        return error_;
    }
    return FileSystem::Write(file, data, n);
}

std::error_code FailingFileSystem::SetAttributes(std::FILE* file, const FileAttributes& attributes)
{
    return Hit(Step::SetAttributes) ? error_ : FileSystem::SetAttributes(file, attributes);
}

std::error_code FailingFileSystem::Sync(std::FILE* file)
{
    return Hit(Step::Sync) ? error_ : FileSystem::Sync(file);
}

std::error_code FailingFileSystem::NameTemporary(std::FILE* file, const std::string& target, std::string& tempPath)
{
    return Hit(Step::NameTemporary) ? error_ : FileSystem::NameTemporary(file, target, tempPath);
}

std::error_code FailingFileSystem::CloseWritten(File& file)
{
    if (Hit(Step::CloseWritten)) {
        FileSystem::CloseWritten(file);
        return error_;
    }
    return FileSystem::CloseWritten(file);
}

std::error_code FailingFileSystem::Rename(const std::string& from, const std::string& to)
{
    return Hit(Step::Rename) ? error_ : FileSystem::Rename(from, to);
}

std::error_code FailingFileSystem::SyncFolder(const std::string& path)
{
    return Hit(Step::SyncFolder) ? error_ : FileSystem::SyncFolder(path);
}

std::error_code FailingFileSystem::Remove(const std::string& path)
{
    return Hit(Step::Remove) ? error_ : FileSystem::Remove(path);
}

const char* StepName(FailingFileSystem::Step step)
{
    switch (step) {
    case FailingFileSystem::Step::None: return "none";
    case FailingFileSystem::Step::OpenSource: return "open source";
    case FailingFileSystem::Step::Read: return "read";
    case FailingFileSystem::Step::CreateTemporary: return "create temporary";
    case FailingFileSystem::Step::CreateUnnamedTemporary: return "create unnamed temporary";
    case FailingFileSystem::Step::Write: return "write";
    case FailingFileSystem::Step::SetAttributes: return "set attributes";
    case FailingFileSystem::Step::Sync: return "sync";
    case FailingFileSystem::Step::NameTemporary: return "name temporary";
    case FailingFileSystem::Step::CloseWritten: return "close written";
    case FailingFileSystem::Step::Rename: return "rename";
    case FailingFileSystem::Step::SyncFolder: return "sync folder";
    case FailingFileSystem::Step::Remove: return "remove";
    case FailingFileSystem::Step::Count: break;
    }
    return "?";
}

} // namespace zeltra::test
