// SPDX-License-Identifier: GPL-3.0-or-later
#include "help_text.h"

#include <vector>

#include "cli_texts.h"
#include "key/codepage.h"
#include "options.h"

namespace zeltra::cli {
namespace {

constexpr std::size_t WIDTH = 80;
// The column where an option's description begins.
constexpr std::size_t DESCRIPTION_COLUMN = 35;

std::size_t Columns(const std::string& text)
{
    return Utf8Length(text).value_or(text.size());
}

// Text broken at blanks into lines of at most WIDTH columns; its first line
// goes on from column, every further one begins indented that far.
std::string Wrapped(const std::string& text, std::size_t column = 0, std::size_t indent = 0)
{
    std::string out;
    bool lineBegun = false;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t blank = text.find(' ', start);
        const std::size_t end = blank == std::string::npos ? text.size() : blank;
        const std::string word = text.substr(start, end - start);
        if (lineBegun && column + 1 + Columns(word) > WIDTH) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (lineBegun) {
            out += " ";
            ++column;
        }
        out += word;
        column += Columns(word);
        lineBegun = true;
        start = end + 1;
    }
    return out + "\n";
}

// "  -t, --schluesseltiefe N" or "      --mehrere"
std::string Heading(const OptionEntry& entry)
{
    std::string heading = entry.shortForm != 0 ? std::string("  -") + entry.shortForm + ", " : "      ";
    heading += "--" + entry.name;
    if (entry.takesValue()) {
        heading += " " + entry.valueName;
    }
    return heading;
}

std::string OptionLines(OptionGroup group)
{
    std::string lines;
    for (const OptionEntry& entry : OptionTable()) {
        if (entry.group != group) {
            continue;
        }
        std::string heading = Heading(entry);
        if (Columns(heading) + 2 > DESCRIPTION_COLUMN) {
            heading += "\n";
            heading += std::string(DESCRIPTION_COLUMN, ' ');
        } else {
            heading += std::string(DESCRIPTION_COLUMN - Columns(heading), ' ');
        }
        lines += heading + Wrapped(entry.help, DESCRIPTION_COLUMN, DESCRIPTION_COLUMN);
    }
    return lines;
}

bool IsAscii(const std::string& text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// The other names in the table: the alternative ones, and a word on umlauts.
std::string OtherNames()
{
    std::string names;
    for (const OptionEntry& entry : OptionTable()) {
        for (const std::string& alias : entry.aliases) {
            if (IsAscii(alias)) {
                names += (names.empty() ? "--" : ", --") + alias;
            }
        }
    }
    return texts::OtherNamesHelp(names);
}

} // namespace

std::string UsageText()
{
    return texts::UsageLines() + "\n" + Wrapped(texts::SynopsisHelp()) + "\n" + texts::KeySettingOptionsHeading() +
           "\n" + OptionLines(OptionGroup::KeySetting) + "\n" + texts::OtherOptionsHeading() + "\n" +
           OptionLines(OptionGroup::Other) + "\n" + Wrapped(OtherNames()) + Wrapped(texts::CommandLineIsPublic()) +
           "\n" + texts::ExitStatusTable() + "\n" + texts::ManualPointer() + "\n";
}

} // namespace zeltra::cli
