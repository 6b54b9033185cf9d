// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <system_error>

#include "io/file_system.h"

namespace zeltra::test {

// An errno value as the file layer reports it; 0 is success.
inline std::error_code Errno(int value)
{
    return value == 0 ? std::error_code{} : std::error_code{value, std::generic_category()};
}

// The real file system, except that one chosen step fails with a chosen
// errno: the n-th call (from 1) of that operation.
class FailingFileSystem : public FileSystem {
public:
    enum class Step {
        None,
        OpenSource,
        Read,
        CreateTemporary,
        CreateUnnamedTemporary,
        Write,
        SetAttributes,
        Sync,
        NameTemporary,
        CloseWritten,
        Rename,
        SyncFolder,
        Remove,
        Count
    };

    FailingFileSystem(Step step, int nth, int error) : step_(step), nth_(nth), error_(Errno(error)) {}

    std::error_code OpenRead(const std::string& path, File& file) override;
    std::error_code OpenSource(const std::string& path, File& file, PathStatus& status) override;
    std::error_code Read(std::FILE* file, unsigned char* buffer, std::size_t n, std::size_t& got) override;
    std::error_code CreateTemporary(const std::string& target, std::string& tempPath, File& file) override;
    std::error_code CreateUnnamedTemporary(const std::string& target, File& file) override;
    std::error_code Write(std::FILE* file, const unsigned char* data, std::size_t n) override;
    std::error_code SetAttributes(std::FILE* file, const FileAttributes& attributes) override;
    std::error_code Sync(std::FILE* file) override;
    std::error_code NameTemporary(std::FILE* file, const std::string& target, std::string& tempPath) override;
    std::error_code CloseWritten(File& file) override;
    std::error_code Rename(const std::string& from, const std::string& to) override;
    std::error_code SyncFolder(const std::string& path) override;
    std::error_code Remove(const std::string& path) override;

    // Whether the chosen step was reached and failed.
    bool fired() const { return fired_; }

private:
    bool Hit(Step step);

    Step step_;
    int nth_;
    std::error_code error_;
    int calls_[static_cast<int>(Step::Count)] = {};
    bool fired_ = false;
};

const char* StepName(FailingFileSystem::Step step);

} // namespace zeltra::test
