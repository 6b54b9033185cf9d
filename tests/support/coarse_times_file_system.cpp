// SPDX-License-Identifier: GPL-3.0-or-later
#include "coarse_times_file_system.h"

namespace zeltra::test {

void CoarseTimesFileSystem::Coarsen(FileIdentity& identity) const
{
    identity.modifiedSeconds -= identity.modifiedSeconds % tick_;
    identity.modifiedNanoseconds = 0;
    identity.changedSeconds -= identity.changedSeconds % tick_;
    identity.changedNanoseconds = 0;
}

std::error_code CoarseTimesFileSystem::OpenSource(const std::string& path, File& file, PathStatus& status)
{
    const std::error_code e = FailingFileSystem::OpenSource(path, file, status);
    Coarsen(status.identity);
    return e;
}

std::error_code CoarseTimesFileSystem::Inspect(const std::string& path, PathStatus& status)
{
    const std::error_code e = FailingFileSystem::Inspect(path, status);
    Coarsen(status.identity);
    return e;
}

std::error_code CoarseTimesFileSystem::InspectAt(const Descriptor& folder, const std::string& name, PathStatus& status)
{
    const std::error_code e = FailingFileSystem::InspectAt(folder, name, status);
    Coarsen(status.identity);
    return e;
}

std::error_code CoarseTimesFileSystem::Identify(const std::string& path, FileIdentity& identity)
{
    const std::error_code e = FailingFileSystem::Identify(path, identity);
    Coarsen(identity);
    return e;
}

std::error_code CoarseTimesFileSystem::IdentifySource(const std::string& path, FileIdentity& identity)
{
    const std::error_code e = FailingFileSystem::IdentifySource(path, identity);
    Coarsen(identity);
    return e;
}

std::error_code CoarseTimesFileSystem::IdentifyDescriptor(const Descriptor& descriptor, FileIdentity& identity)
{
    const std::error_code e = FailingFileSystem::IdentifyDescriptor(descriptor, identity);
    Coarsen(identity);
    return e;
}

} // namespace zeltra::test
