// SPDX-License-Identifier: GPL-3.0-or-later
#include "open_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace zeltra::test {

namespace fs = std::filesystem;

bool SeesOpenFiles()
{
    return geteuid() == 0;
}

std::optional<fs::path> FileBeingWritten(pid_t pid, const fs::path& folder, const std::string& skip, std::uintmax_t min)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const fs::path opened = fs::read_symlink(entry.path(), ec);
        if (ec || opened.parent_path() != folder || opened.filename() == skip) {
            continue;
        }
        struct stat st {};
        if (stat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<std::uintmax_t>(st.st_size) >= min) {
            return opened;
        }
    }
    return std::nullopt;
}

std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        entries.push_back(entry.path().filename().string());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace zeltra::test
