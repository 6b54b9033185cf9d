// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <system_error>

#include "io/posix_file_system.h"

namespace zeltra::test {

// An errno value as the file layer reports it; 0 is success.
inline std::error_code Errno(int value)
{
    return value == 0 ? std::error_code{} : std::error_code{value, std::generic_category()};
}

// The real file system, except that one chosen step fails with a chosen
// errno: the n-th call (from 1) of that operation. Hooks run before a chosen
// step, so that a test can change the world in the middle of a run (a file
// appears, a folder is swapped, the source is edited, a signal comes), and
// the clock that ages leftovers can be set ahead.
class FailingFileSystem : public PosixFileSystem {
public:
    enum class Step {
        None,
        OpenSource, // also OpenRead and OpenRegular
        Read,
        CreateTemporary,
        CreateUnnamedTemporary,
        Write,
        SetAttributes,
        Sync,
        NameTemporary,
        CloseWritten,
        Rename, // the final name: a new one (NameNew) or a replacing rename
        SyncFolder,
        Remove,
        OpenFolder,
        ReadAccessList,
        WriteAccessList,
        SyncHeld, // the named result's status, after its data
        Count
    };

    // What a file system can lack; one without it refuses the call as such
    // file systems do (exFAT through FUSE, some network file systems), so
    // that the other road is taken.
    enum class Feature {
        RenameWithoutReplacing, // renameat2(RENAME_NOREPLACE): EINVAL
        SecondLink,             // linkat of a named file: EPERM
        UnnamedFiles,           // O_TMPFILE: EOPNOTSUPP
        Locks,                  // flock: ENOLCK
        Count
    };

    FailingFileSystem() : FailingFileSystem(Step::None, 0, 0) {}
    FailingFileSystem(Step step, int nth, int error) : step_(step), nth_(nth), error_(Errno(error)) {}

    using FileSystem::CreateTemporary;
    using FileSystem::NameTemporary;
    using FileSystem::SyncFolder;

    std::error_code OpenRead(const std::string& path, File& file) override;
    std::error_code OpenSource(const std::string& path, File& file, PathStatus& status) override;
    std::error_code OpenRegular(const std::string& path, File& file) override;
    std::error_code Read(std::FILE* file, unsigned char* buffer, std::size_t n, std::size_t& got) override;
    std::error_code OpenFolder(const std::string& path, Descriptor& folder) override;
    std::error_code CreateTemporary(const Descriptor& folder, std::string& tempName, File& file) override;
    std::error_code CreateUnnamedTemporary(const Descriptor& folder, File& file) override;
    std::error_code Write(std::FILE* file, const unsigned char* data, std::size_t n) override;
    std::error_code SetAttributes(int fd, const FileAttributes& attributes) override;
    std::error_code ReadAccessList(int fd, AccessList& list) override;
    std::error_code WriteAccessList(int fd, const AccessList& list) override;
    std::error_code Sync(std::FILE* file) override;
    std::error_code SyncHeld(const Descriptor& held) override;
    std::error_code NameTemporary(const Descriptor& held, const Descriptor& folder, std::string& tempName) override;
    std::error_code CloseWritten(File& file) override;
    std::error_code NameNew(const Descriptor& held, const Descriptor& folder, const std::string& tempName,
                            const std::string& name) override;
    std::error_code RenameAt(const Descriptor& folder, const std::string& from, const std::string& to) override;
    std::error_code SyncFolder(const Descriptor& folder) override;
    std::error_code Remove(const std::string& path) override;
    std::chrono::system_clock::time_point Now() override;
    std::error_code RenameWithoutReplacing(const Descriptor& folder, const std::string& from,
                                           const std::string& to) override;
    std::error_code LinkWithoutReplacing(const Descriptor& folder, const std::string& from,
                                         const std::string& to) override;
    std::error_code Lock(int fd) override;

    // From now on the file system lacks feature.
    void Lacks(Feature feature) { lacks_[static_cast<int>(feature)] = true; }

    // Runs hook once, right before the first call of step does its work.
    void Before(Step step, std::function<void()> hook);
    // Lets the clock that ages leftovers run ahead of the real one.
    void ShiftClock(std::chrono::seconds by) { clockShift_ = by; }

    // Whether the chosen step was reached and failed.
    bool fired() const { return fired_; }
    // How often step was called.
    int calls(Step step) const { return calls_[static_cast<int>(step)]; }

private:
    bool Hit(Step step);
    bool Lacking(Feature feature) const { return lacks_[static_cast<int>(feature)]; }

    Step step_;
    int nth_;
    std::error_code error_;
    int calls_[static_cast<int>(Step::Count)] = {};
    std::function<void()> hooks_[static_cast<int>(Step::Count)];
    std::chrono::seconds clockShift_{0};
    bool lacks_[static_cast<int>(Feature::Count)] = {};
    bool fired_ = false;
};

const char* StepName(FailingFileSystem::Step step);

} // namespace zeltra::test
