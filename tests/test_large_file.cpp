// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "file_compare.h"
#include "format/zlt_format.h"
#include "known_answers.h"
#include "temp_dir.h"
#include "transform/file_transform.h"

namespace zeltra {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kFourGiB = 4ULL << 30;

void PutByte(const std::string& path, std::uint64_t offset, char value)
{
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    f.put(value);
}

char GetByte(const std::string& path, std::uint64_t offset)
{
    std::ifstream f(path, std::ios::binary);
    f.seekg(static_cast<std::streamoff>(offset));
    return static_cast<char>(f.get());
}

// Lengths and offsets past 4 GiB must not wrap: a sparse source keeps the
// disk cost to the written targets.
TEST(LargeFileTest, RoundTripBeyondFourGiB)
{
    test::TempDir dir;
    const std::string source = dir / "gross.bin";
    const std::uint64_t length = kFourGiB + 3 * BLOCK_SIZE + 7;
    {
        std::ofstream create(source, std::ios::binary);
    }
    fs::resize_file(source, length);
    const std::uint64_t marks[] = {0, (1ULL << 31) + 5, kFourGiB - 1, kFourGiB, kFourGiB + BLOCK_SIZE + 3, length - 1};
    for (const std::uint64_t m : marks) {
        PutByte(source, m, static_cast<char>(0x5A ^ (m & 0xFF)));
    }

    const KeySetting key = test::MakeKey("RAVOLK", "000000", "LmKgngtXwjjFxXze");
    const Keystream upper = UpperKeystream(KeyGen(key));
    ASSERT_TRUE(TransformFile(source, dir / "gross.zlt", key).ok());
    EXPECT_EQ(fs::file_size(dir / "gross.zlt"), length + HEADER_LENGTH);
    for (const std::uint64_t m : marks) {
        const auto expected = static_cast<char>((0x5A ^ (m & 0xFF)) ^ upper[m % BLOCK_SIZE]);
        EXPECT_EQ(GetByte(dir / "gross.zlt", HEADER_LENGTH + m), expected) << m;
    }
    const std::string back = dir / "zurueck.bin";
    ASSERT_TRUE(TransformFile(dir / "gross.zlt", back, key).ok());
    ASSERT_EQ(fs::file_size(back), length);
    EXPECT_EQ(test::DifferenceOfFiles(source, back), "");
    EXPECT_EQ(dir.listing(), "gross.bin gross.zlt zurueck.bin");
}

} // namespace
} // namespace zeltra
