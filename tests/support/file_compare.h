// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zeltra::test {

// Comparisons of files that may be large: sizes first, then the contents in
// chunks of 1 MiB, so that a failure neither holds two whole files in memory
// nor prints them. Each returns what differs, or "" when nothing does:
//   EXPECT_EQ(DifferenceOfFiles(a, b), "");

// The first difference between the files at a and b.
std::string DifferenceOfFiles(const std::string& a, const std::string& b);

// The first difference between the file at path and bytes.
std::string DifferenceFromBytes(const std::string& path, const std::string& bytes);

} // namespace zeltra::test
