// SPDX-License-Identifier: GPL-3.0-or-later
#include "target_folder.h"

#include <sys/stat.h>

#include <cerrno>

#include "cli_texts.h"
#include "format/zlt_format.h"
#include "status/transform_error.h"

namespace zeltra::cli {

Outcome CheckTargetFolder(const std::string& folder)
{
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) {
        const int error = errno;
        return {Failure::File, texts::TargetFolderUnusable(folder, error), 0};
    }
    if (!S_ISDIR(info.st_mode)) {
        return {Failure::File, texts::TargetFolderIsNoFolder(folder), 0};
    }
    return {};
}

std::string TargetInFolder(const std::string& derivedTarget, const std::string& folder)
{
    const std::size_t slash = derivedTarget.rfind('/');
    const std::string name = slash == std::string::npos ? derivedTarget : derivedTarget.substr(slash + 1);
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string DerivedTargetFor(const std::string& source, Direction direction)
{
    const Direction byName = IsEncryptedName(source) ? Direction::Decrypt : Direction::Encrypt;
    if (direction == byName) {
        return DerivedTarget(source);
    }
    if (direction == Direction::Encrypt) {
        return TargetName(source, "zlt");
    }
    return DecryptedName(source, ReadLeadingBytes(source, EXTENSION_FIELD_LENGTH));
}

} // namespace zeltra::cli
