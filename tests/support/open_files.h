// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What a running process has open, as /proc tells it, and what a folder
// holds: how a test sees a run of zeltra-cli under way.
namespace zeltra::test {

// zeltra-cli is non-dumpable, so that its open files in /proc/PID/fd are
// root's to see only.
bool SeesOpenFiles();

constexpr const char* OPEN_FILES_UNSEEN = "only root sees the open files of zeltra-cli, which is non-dumpable";

// A file in folder, other than skip, that the process has open and that has
// reached min bytes: the temporary file it writes, named or not (an unnamed
// one shows in /proc as "folder/#inode (deleted)").
std::optional<std::filesystem::path> FileBeingWritten(pid_t pid, const std::filesystem::path& folder,
                                                      const std::string& skip, std::uintmax_t min);

// The names in a folder, sorted.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

} // namespace zeltra::test
