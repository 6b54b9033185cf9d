// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace zeltra {

// Which path syntax the helpers read.
//  Backslash: "\" is the only separator, "X:" and "\\server" form a drive part.
//  Native:    the syntax of this system: "/" separates and there is no drive
//             part.
enum class PathStyle { Backslash, Native };

struct PathParts {
    std::string drive;
    std::string folder;
    std::string fileName;
    std::string baseName;
    std::string extension;
};

// Splits a path into drive part, folder (up to and including the last
// separator), file name, base name (before the last dot of the file name)
// and extension (after that dot). drive + folder + fileName gives the path.
void SplitPath(std::string path, std::string& drive, std::string& folder, std::string& fileName, std::string& baseName,
               std::string& extension, PathStyle style);
PathParts SplitPath(const std::string& path, PathStyle style);

// Drive part followed by the folder.
std::string FolderOf(const std::string& path, PathStyle style);
std::string FileNameOf(const std::string& path, PathStyle style);

// The first character of a file name (UTF-8) that the file systems of USB
// sticks and Windows (FAT, exFAT, NTFS) refuse in a name: ? : * " < > | \.
// Linux reports such a name there as a missing file or an invalid
// argument. Nothing when the name has none.
std::optional<char> RefusedNameCharacter(const std::string& fileName);

} // namespace zeltra
