// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "key/key_entry.h"

// What zeltra-cli should write, computed with the core, and what its tests
// share: key settings, whole zlt files, the lines it says.
namespace zeltra::test {

// What zeltra-cli says when the key setting does not fit the file named (a
// line of standard error, headed); "-" is standard input.
std::string WrongKey(const std::string& name);

// The line an encryption with the key setting everybody knows begins with.
extern const std::string DEFAULT_SETTING_WARNING;

const std::array<unsigned char, 6> RAVOLK{'R', 'A', 'V', 'O', 'L', 'K'};
const std::array<int, 6> ZEROS{0, 0, 0, 0, 0, 0};
const std::array<unsigned char, 6> QWERTZ{'Q', 'W', 'E', 'R', 'T', 'Z'};
const std::array<int, 6> PI_DIGITS{3, 1, 4, 1, 5, 9};

KeySetting KeyFor(const std::array<unsigned char, 6>& letters, const std::array<int, 6>& digits,
                  const std::string& keyText);
// The window's and the program's default: RAVOLK, 000000, the key text of
// depth 64.
KeySetting DefaultKey();

// The whole zlt file for a source path (as given on the command line), its
// bytes and a key setting.
std::string ExpectedZlt(const std::string& sourcePath, const std::string& plain, const KeySetting& key);

// A zlt file as the program writes it, for a source name and its bytes.
void WriteZlt(const std::string& path, const std::string& sourceName, const std::string& plain,
              const KeySetting& key = DefaultKey());

// Makes a file of the given size that takes no room on the disk.
void MakeSparseFile(const std::string& path, off_t size);

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b);

bool Contains(const std::string& text, const std::string& part);

// The last line of a text, without its line end.
std::string LastLine(std::string text);

// Every table row has a name; failures show it instead of the row's bytes.
// A test file makes it its own with `using zeltra::test::operator<<;` in the
// namespace of its cases.
template <typename Case, typename = decltype(std::declval<Case>().name)>
std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << c.name;
}

template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// A command line refused as a usage error.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* messagePart;
};

} // namespace zeltra::test
