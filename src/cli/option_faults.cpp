// SPDX-License-Identifier: GPL-3.0-or-later
#include "option_faults.h"

#include <array>
#include <map>

namespace zeltra::cli {
namespace {

constexpr std::size_t OPTION_COUNT = static_cast<std::size_t>(OptionId::Count);

// Each long name and short form used by more than one row, or twice in one.
void AddNamesUsedTwice(const std::vector<OptionEntry>& table, std::vector<std::string>& faults)
{
    std::map<std::string, std::string> longNames; // name -> the row that has it
    std::map<char, std::string> shortForms;
    for (const OptionEntry& entry : table) {
        std::vector<std::string> names{entry.name};
        names.insert(names.end(), entry.aliases.begin(), entry.aliases.end());
        for (const std::string& name : names) {
            if (name.empty()) {
                faults.push_back("the row --" + entry.name + " has an empty name");
            } else if (!longNames.emplace(name, entry.name).second) {
                faults.push_back("--" + name + " names both --" + longNames[name] + " and --" + entry.name);
            }
        }
        if (entry.shortForm != 0 && !shortForms.emplace(entry.shortForm, entry.name).second) {
            faults.push_back(std::string("-") + entry.shortForm + " names both --" + shortForms[entry.shortForm] +
                             " and --" + entry.name);
        }
    }
}

// Every option has exactly one row, with its handler and its help line.
void AddRowsMissingOrIncomplete(const std::vector<OptionEntry>& table, std::vector<std::string>& faults)
{
    std::array<int, OPTION_COUNT> rows{};
    for (const OptionEntry& entry : table) {
        const auto index = static_cast<std::size_t>(entry.id);
        if (index >= OPTION_COUNT) {
            faults.push_back("--" + entry.name + " has no option of its own");
            continue;
        }
        ++rows[index];
        if (entry.apply == nullptr) {
            faults.push_back("--" + entry.name + " has no handler");
        }
        if (entry.help.empty()) {
            faults.push_back("--" + entry.name + " has no help line");
        }
    }
    for (std::size_t index = 0; index < OPTION_COUNT; ++index) {
        if (rows[index] != 1) {
            faults.push_back("option number " + std::to_string(index) + " has " + std::to_string(rows[index]) +
                             " rows instead of one");
        }
    }
}

} // namespace

std::vector<std::string> OptionTableFaults(const std::vector<OptionEntry>& table)
{
    std::vector<std::string> faults;
    AddNamesUsedTwice(table, faults);
    AddRowsMissingOrIncomplete(table, faults);
    return faults;
}

} // namespace zeltra::cli
