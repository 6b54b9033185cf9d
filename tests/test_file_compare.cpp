// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "file_compare.h"
#include "temp_dir.h"

namespace zeltra::test {
namespace {

// The comparisons that guard the large-file tests: equal files pass, and a
// difference is named by the sizes or by the first differing byte, also
// beyond the first chunk.
TEST(FileCompareTest, NamesTheFirstDifference)
{
    TempDir dir;
    const std::string bytes = PatternBytes((std::size_t{1} << 20) + 100);
    std::string changed = bytes;
    changed[(std::size_t{1} << 20) + 7] ^= 1;
    WriteFile(dir / "a", bytes);
    WriteFile(dir / "b", bytes);
    WriteFile(dir / "c", changed);
    WriteFile(dir / "kurz", bytes.substr(0, 10));

    EXPECT_EQ(DifferenceOfFiles(dir / "a", dir / "b"), "");
    EXPECT_EQ(DifferenceFromBytes(dir / "a", bytes), "");
    EXPECT_EQ(DifferenceOfFiles(dir / "a", dir / "c"), "first difference at byte 1048583");
    EXPECT_EQ(DifferenceFromBytes(dir / "c", bytes), "first difference at byte 1048583");
    EXPECT_EQ(DifferenceOfFiles(dir / "a", dir / "kurz"), "sizes differ: 1048676 and 10 bytes");
    EXPECT_EQ(DifferenceFromBytes(dir / "kurz", "alt"), "sizes differ: 10 and 3 bytes");
    EXPECT_NE(DifferenceOfFiles(dir / "a", dir / "fehlt"), "");
}

} // namespace
} // namespace zeltra::test
