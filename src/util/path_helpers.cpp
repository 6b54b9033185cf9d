// SPDX-License-Identifier: GPL-3.0-or-later
#include "path_helpers.h"

namespace zeltra {
namespace {

char SeparatorOf(PathStyle style)
{
    return style == PathStyle::Backslash ? '\\' : '/';
}

bool HasDrivePart(PathStyle style)
{
    return style == PathStyle::Backslash;
}

// Cuts the drive part off the front of p: "X:" or "\\server".
std::string TakeDrivePart(std::string& p)
{
    if (p.size() >= 2 && p[1] == ':') {
        std::string drive = p.substr(0, 2);
        p.erase(0, 2);
        return drive;
    }
    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') {
        // A bare server name without a following backslash is all drive part.
        const std::size_t next = p.find('\\', 2);
        const std::size_t cut = next == std::string::npos ? p.size() : next;
        std::string drive = p.substr(0, cut);
        p.erase(0, cut);
        return drive;
    }
    return {};
}

} // namespace

void SplitPath(std::string path, std::string& drive, std::string& folder, std::string& fileName, std::string& baseName,
               std::string& extension, PathStyle style)
{
    drive = HasDrivePart(style) ? TakeDrivePart(path) : std::string();

    const std::size_t slash = path.rfind(SeparatorOf(style));
    const std::size_t folderLength = slash == std::string::npos ? 0 : slash + 1;
    folder = path.substr(0, folderLength);
    fileName = path.substr(folderLength);

    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) {
        baseName = fileName;
        extension.clear();
    } else {
        baseName = fileName.substr(0, dot);
        extension = fileName.substr(dot + 1);
    }
}

PathParts SplitPath(const std::string& path, PathStyle style)
{
    PathParts parts;
    SplitPath(path, parts.drive, parts.folder, parts.fileName, parts.baseName, parts.extension, style);
    return parts;
}

std::string FolderOf(const std::string& path, PathStyle style)
{
    const PathParts parts = SplitPath(path, style);
    return parts.drive + parts.folder;
}

std::string FileNameOf(const std::string& path, PathStyle style)
{
    return SplitPath(path, style).fileName;
}

std::optional<char> RefusedNameCharacter(const std::string& fileName)
{
    const std::size_t at = fileName.find_first_of("?:*\"<>|\\");
    return at == std::string::npos ? std::nullopt : std::optional<char>(fileName[at]);
}

} // namespace zeltra
