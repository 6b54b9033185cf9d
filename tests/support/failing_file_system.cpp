// SPDX-License-Identifier: GPL-3.0-or-later
#include "failing_file_system.h"

#include <cerrno>
#include <utility>

namespace zeltra::test {

void FailingFileSystem::Before(Step step, std::function<void()> hook)
{
    hooks_[static_cast<int>(step)] = std::move(hook);
}

bool FailingFileSystem::Hit(Step step)
{
    const int i = static_cast<int>(step);
    ++calls_[i];
    if (hooks_[i]) {
        // Taken out first: the hook may call the file system itself.
        const std::function<void()> hook = std::move(hooks_[i]);
        hooks_[i] = nullptr;
        hook();
    }
    if (step != step_ || calls_[i] != nth_) {
        return false;
    }
    fired_ = true;
    return true;
}

std::error_code FailingFileSystem::OpenRead(const std::string& path, File& file)
{
    return Hit(Step::OpenSource) ? error_ : PosixFileSystem::OpenRead(path, file);
}

std::error_code FailingFileSystem::OpenSource(const std::string& path, File& file, PathStatus& status)
{
    return Hit(Step::OpenSource) ? error_ : PosixFileSystem::OpenSource(path, file, status);
}

std::error_code FailingFileSystem::OpenRegular(const std::string& path, File& file)
{
    return Hit(Step::OpenSource) ? error_ : PosixFileSystem::OpenRegular(path, file);
}

std::error_code FailingFileSystem::Read(std::FILE* file, unsigned char* buffer, std::size_t n, std::size_t& got)
{
    return Hit(Step::Read) ? error_ : PosixFileSystem::Read(file, buffer, n, got);
}

std::error_code FailingFileSystem::OpenFolder(const std::string& path, Descriptor& folder)
{
    return Hit(Step::OpenFolder) ? error_ : PosixFileSystem::OpenFolder(path, folder);
}

std::error_code FailingFileSystem::CreateTemporary(const Descriptor& folder, std::string& tempName, File& file)
{
    return Hit(Step::CreateTemporary) ? error_ : PosixFileSystem::CreateTemporary(folder, tempName, file);
}

std::error_code FailingFileSystem::CreateUnnamedTemporary(const Descriptor& folder, File& file)
{
    if (Hit(Step::CreateUnnamedTemporary)) {
        return error_;
    }
    return Lacking(Feature::UnnamedFiles) ? Errno(EOPNOTSUPP) : PosixFileSystem::CreateUnnamedTemporary(folder, file);
}

std::error_code FailingFileSystem::RenameWithoutReplacing(const Descriptor& folder, const std::string& from,
                                                          const std::string& to)
{
    return Lacking(Feature::RenameWithoutReplacing) ? Errno(EINVAL)
                                                    : PosixFileSystem::RenameWithoutReplacing(folder, from, to);
}

std::error_code FailingFileSystem::LinkWithoutReplacing(const Descriptor& folder, const std::string& from,
                                                        const std::string& to)
{
    return Lacking(Feature::SecondLink) ? Errno(EPERM) : PosixFileSystem::LinkWithoutReplacing(folder, from, to);
}

std::error_code FailingFileSystem::Lock(int fd)
{
    return Lacking(Feature::Locks) ? Errno(ENOLCK) : PosixFileSystem::Lock(fd);
}

std::error_code FailingFileSystem::Write(std::FILE* file, const unsigned char* data, std::size_t n)
{
    if (Hit(Step::Write)) {
        // A full disk takes part of the data before it refuses.
        PosixFileSystem::Write(file, data, n / 2);
        return error_;
    }
    return PosixFileSystem::Write(file, data, n);
}

std::error_code FailingFileSystem::SetAttributes(int fd, const FileAttributes& attributes)
{
    return Hit(Step::SetAttributes) ? error_ : PosixFileSystem::SetAttributes(fd, attributes);
}

std::error_code FailingFileSystem::ReadAccessList(int fd, AccessList& list)
{
    return Hit(Step::ReadAccessList) ? error_ : PosixFileSystem::ReadAccessList(fd, list);
}

std::error_code FailingFileSystem::WriteAccessList(int fd, const AccessList& list)
{
    return Hit(Step::WriteAccessList) ? error_ : PosixFileSystem::WriteAccessList(fd, list);
}

std::error_code FailingFileSystem::Sync(std::FILE* file)
{
    return Hit(Step::Sync) ? error_ : PosixFileSystem::Sync(file);
}

std::error_code FailingFileSystem::SyncHeld(const Descriptor& held)
{
    return Hit(Step::SyncHeld) ? error_ : PosixFileSystem::SyncHeld(held);
}

std::error_code FailingFileSystem::NameTemporary(const Descriptor& held, const Descriptor& folder,
                                                 std::string& tempName)
{
    return Hit(Step::NameTemporary) ? error_ : PosixFileSystem::NameTemporary(held, folder, tempName);
}

std::error_code FailingFileSystem::CloseWritten(File& file)
{
    if (Hit(Step::CloseWritten)) {
        PosixFileSystem::CloseWritten(file);
        return error_;
    }
    return PosixFileSystem::CloseWritten(file);
}

std::error_code FailingFileSystem::NameNew(const Descriptor& held, const Descriptor& folder,
                                           const std::string& tempName, const std::string& name)
{
    return Hit(Step::Rename) ? error_ : PosixFileSystem::NameNew(held, folder, tempName, name);
}

std::error_code FailingFileSystem::RenameAt(const Descriptor& folder, const std::string& from, const std::string& to)
{
    return Hit(Step::Rename) ? error_ : PosixFileSystem::RenameAt(folder, from, to);
}

std::error_code FailingFileSystem::SyncFolder(const Descriptor& folder)
{
    return Hit(Step::SyncFolder) ? error_ : PosixFileSystem::SyncFolder(folder);
}

std::error_code FailingFileSystem::Remove(const std::string& path)
{
    return Hit(Step::Remove) ? error_ : PosixFileSystem::Remove(path);
}

std::chrono::system_clock::time_point FailingFileSystem::Now()
{
    return PosixFileSystem::Now() + clockShift_;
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
    case FailingFileSystem::Step::OpenFolder: return "open folder";
    case FailingFileSystem::Step::ReadAccessList: return "read access list";
    case FailingFileSystem::Step::WriteAccessList: return "write access list";
    case FailingFileSystem::Step::SyncHeld: return "sync held";
    case FailingFileSystem::Step::Count: break;
    }
    return "?";
}

} // namespace zeltra::test
