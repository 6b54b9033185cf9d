#pragma once

#include <string>

#include "file_system.h"

namespace zeltra::test {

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

    FailingFileSystem(Step step, int nth, int error) : step_(step), nth_(nth), error_(error) {}

    int OpenRead(const std::string& path, File& file) override;
    int OpenSource(const std::string& path, File& file, PathStatus& status) override;
    int Read(std::FILE* file, unsigned char* buffer, std::size_t n, std::size_t& got) override;
    int CreateTemporary(const std::string& target, std::string& tempPath, File& file) override;
    int CreateUnnamedTemporary(const std::string& target, File& file) override;
    int Write(std::FILE* file, const unsigned char* data, std::size_t n) override;
    int SetAttributes(std::FILE* file, const FileAttributes& attributes) override;
    int Sync(std::FILE* file) override;
    int NameTemporary(std::FILE* file, const std::string& target, std::string& tempPath) override;
    int CloseWritten(File& file) override;
    int Rename(const std::string& from, const std::string& to) override;
    int SyncFolder(const std::string& path) override;
    int Remove(const std::string& path) override;

    // Whether the chosen step was reached and failed.
    bool fired() const { return fired_; }

private:
    bool Hit(Step step);

    Step step_;
    int nth_;
    int error_;
    int calls_[static_cast<int>(Step::Count)] = {};
    bool fired_ = false;
};

const char* StepName(FailingFileSystem::Step step);

} // namespace zeltra::test
