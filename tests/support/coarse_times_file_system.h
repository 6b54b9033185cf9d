// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>

#include "failing_file_system.h"

namespace zeltra::test {

// The real file system as one that keeps coarse times (FAT, ext2 and ext3
// with small inodes) reports it: every modification and change time in
// whole seconds, rounded down to a multiple of tick, so that an edit within
// one tick leaves the times as they were. The other steps are those of
// FailingFileSystem.
class CoarseTimesFileSystem final : public FailingFileSystem {
public:
    explicit CoarseTimesFileSystem(std::chrono::seconds tick) : tick_(tick.count()) {}

    std::error_code OpenSource(const std::string& path, File& file, PathStatus& status) override;
    std::error_code Inspect(const std::string& path, PathStatus& status) override;
    std::error_code InspectAt(const Descriptor& folder, const std::string& name, PathStatus& status) override;
    std::error_code Identify(const std::string& path, FileIdentity& identity) override;
    std::error_code IdentifySource(const std::string& path, FileIdentity& identity) override;
    std::error_code IdentifyDescriptor(const Descriptor& descriptor, FileIdentity& identity) override;

private:
    void Coarsen(FileIdentity& identity) const;

    std::int64_t tick_;
};

} // namespace zeltra::test
