// SPDX-License-Identifier: GPL-3.0-or-later
// Fills the option lists of the bash completion in from the option table:
//   zeltra-completion-lists TEMPLATE OUTPUT
// The template's lines "@ZELTRA_CLI_OPTIONS@" and "@ZELTRA_CLI_ALIASES@"
// become the entries "NAME:KIND" of the options' own names and short forms,
// and of their other names. Run at build time.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "options.h"

namespace {

const char* KindWord(zeltra::cli::ValueKind kind)
{
    using zeltra::cli::ValueKind;
    switch (kind) {
    case ValueKind::None: return "flag";
    case ValueKind::Text: return "text";
    case ValueKind::File: return "file";
    case ValueKind::Folder: return "folder";
    case ValueKind::Depth: return "depth";
    }
    return "text";
}

// Entries four to a line, indented as the rest of the script.
std::string Lines(const std::vector<std::string>& entries)
{
    std::string lines;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        lines += (i % 4 == 0 ? (i == 0 ? "    " : "\n    ") : " ") + entries[i];
    }
    return lines;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::cerr << "usage: zeltra-completion-lists TEMPLATE OUTPUT\n";
        return 2;
    }
    std::vector<std::string> options;
    std::vector<std::string> aliases;
    for (const zeltra::cli::OptionEntry& entry : zeltra::cli::OptionTable()) {
        const std::string kind = KindWord(entry.kind);
        if (entry.shortForm != 0) {
            options.push_back(std::string("-") + entry.shortForm + ":" + kind);
        }
        options.push_back("--" + entry.name + ":" + kind);
        for (const std::string& alias : entry.aliases) {
            aliases.push_back("--" + alias + ":" + kind);
        }
    }
    std::ifstream in(argv[1]);
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
        out << (line == "@ZELTRA_CLI_OPTIONS@"   ? Lines(options)
                : line == "@ZELTRA_CLI_ALIASES@" ? Lines(aliases)
                                                 : line)
            << "\n";
    }
    std::ofstream file(argv[2]);
    file << out.str();
    if (!in.eof() || !file.flush()) {
        std::cerr << "zeltra-completion-lists: " << argv[1] << " or " << argv[2] << " failed\n";
        return 1;
    }
    return 0;
}
