// SPDX-License-Identifier: GPL-3.0-or-later
// zeltra-cli's option table: every option has one row, with its handler and
// help line, and no name or short form stands for two options; the values
// of the key setting are the secret ones.
#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "option_faults.h"
#include "options.h"

namespace zeltra::cli {

// Failures name an option by its own name.
void PrintTo(OptionId id, std::ostream* os);
void PrintTo(OptionId id, std::ostream* os)
{
    *os << "--" << OptionRow(id).name;
}

namespace {

std::string Joined(const std::vector<std::string>& faults)
{
    std::string text;
    for (const std::string& fault : faults) {
        text += fault + "\n";
    }
    return text;
}

TEST(OptionTable, EveryOptionHasOneCompleteRowAndNoNameMeansTwo)
{
    const std::vector<std::string> faults = OptionTableFaults(OptionTable());
    EXPECT_TRUE(faults.empty()) << Joined(faults);
    for (const OptionEntry& entry : OptionTable()) {
        EXPECT_EQ(&OptionRow(entry.id), &entry) << entry.name;
    }
}

// The rotor letters and digits are the key setting given on the command
// line; the key text never is (it comes from a file or the terminal). This
// list is the test's own, so that a row losing its mark is seen.
TEST(OptionTable, TheValuesOfTheKeySettingAreSecret)
{
    std::set<OptionId> secret;
    for (const OptionEntry& entry : OptionTable()) {
        if (entry.secretValue) {
            secret.insert(entry.id);
        }
    }
    EXPECT_EQ(secret, (std::set<OptionId>{OptionId::Walzenstellung, OptionId::Walzennummern}));
}

struct BrokenTableCase {
    const char* name;
    std::function<void(std::vector<OptionEntry>&)> breakIt;
    std::string fault;
};

// How a fault names an option by its number, whatever its place.
std::string Numbered(OptionId id, const char* rows)
{
    return "option number " + std::to_string(static_cast<int>(id)) + " has " + rows + " rows instead of one";
}

std::vector<OptionEntry>::iterator RowOf(std::vector<OptionEntry>& table, OptionId id)
{
    return std::find_if(table.begin(), table.end(), [id](const OptionEntry& entry) { return entry.id == id; });
}

class OptionTableFault : public testing::TestWithParam<BrokenTableCase> {};

TEST_P(OptionTableFault, IsFound)
{
    std::vector<OptionEntry> table = OptionTable();
    GetParam().breakIt(table);
    const std::vector<std::string> faults = OptionTableFaults(table);
    ASSERT_EQ(faults.size(), 1u) << Joined(faults);
    EXPECT_EQ(faults.front(), GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, OptionTableFault,
    testing::Values(
        BrokenTableCase{"NameTwice",
                        [](std::vector<OptionEntry>& t) { RowOf(t, OptionId::Ersetzen)->name = "mehrere"; },
                        "--mehrere names both --mehrere and --mehrere"},
        BrokenTableCase{"OtherNameIsAnotherOptionsName",
                        [](std::vector<OptionEntry>& t) { RowOf(t, OptionId::Leise)->aliases.push_back("endung"); },
                        "--endung names both --endung and --leise"},
        BrokenTableCase{"ShortFormTwice",
                        [](std::vector<OptionEntry>& t) { RowOf(t, OptionId::Mehrere)->shortForm = 'w'; },
                        "-w names both --walzenstellung and --mehrere"},
        BrokenTableCase{"HandlerMissing",
                        [](std::vector<OptionEntry>& t) { RowOf(t, OptionId::Walzennummern)->apply = nullptr; },
                        "--walzennummern has no handler"},
        BrokenTableCase{"HelpLineMissing",
                        [](std::vector<OptionEntry>& t) { RowOf(t, OptionId::Endung)->help.clear(); },
                        "--endung has no help line"},
        BrokenTableCase{"RowMissing", [](std::vector<OptionEntry>& t) { t.erase(RowOf(t, OptionId::Pruefen)); },
                        Numbered(OptionId::Pruefen, "0")},
        BrokenTableCase{"OptionWithTwoRows",
                        [](std::vector<OptionEntry>& t) {
                            OptionEntry copy = *RowOf(t, OptionId::Version);
                            copy.name = "ausgabe";
                            copy.shortForm = 0;
                            t.push_back(copy);
                        },
                        Numbered(OptionId::Version, "2")}),
    [](const testing::TestParamInfo<BrokenTableCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zeltra::cli
