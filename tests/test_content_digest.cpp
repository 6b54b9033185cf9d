// SPDX-License-Identifier: GPL-3.0-or-later
// The digest of a file's bytes (XXH3-128), fed in pieces or read from a
// file: the known values of the function, the same digest however the
// bytes are cut, and a file read while it changes never passing for the
// file that was opened.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "io/content_digest.h"
#include "temp_dir.h"

namespace zeltra {
namespace {

using test::PatternBytes;
using test::TempDir;
using test::WriteFile;

std::string Hex(const Digest& digest)
{
    std::string hex;
    for (const std::uint8_t byte : digest) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", byte);
        hex += two;
    }
    return hex;
}

Digest DigestOf(const std::string& bytes)
{
    ContentDigest digest;
    digest.Update(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return digest.Value();
}

// XXH3-128 in its canonical form, as xxhsum -H2 prints it.
TEST(ContentDigestTest, KnownValues)
{
    EXPECT_EQ(Hex(DigestOf("")), "99aa06d3014798d86001c324468d497f");
    EXPECT_EQ(Hex(DigestOf("abc")), "06b05ab6733a618578af5f94892f3950");
}

TEST(ContentDigestTest, PiecesGiveTheDigestOfTheWhole)
{
    const std::string bytes = PatternBytes(3 * 1024 * 1024 + 17);
    const Digest whole = DigestOf(bytes);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{13}, std::size_t{4096}, std::size_t{1 << 20}}) {
        SCOPED_TRACE(piece);
        ContentDigest digest;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        std::size_t at = 0;
        // Slices of one size would hide a fault at their joins: every
        // third piece is cut short.
        for (std::size_t k = 0; at < bytes.size(); ++k) {
            const std::size_t n = std::min(bytes.size() - at, k % 3 == 2 ? piece / 2 + 1 : piece);
            digest.Update(data + at, n);
            at += n;
        }
        EXPECT_EQ(digest.Value(), whole);
    }
}

TEST(ContentDigestTest, OneByteMoreOrChangedGivesAnotherDigest)
{
    const std::string bytes = PatternBytes(100000);
    std::string changed = bytes;
    changed[54321] ^= 1;
    EXPECT_NE(DigestOf(bytes), DigestOf(changed));
    EXPECT_NE(DigestOf(bytes), DigestOf(bytes + '\0'));
}

class FingerprintFileTest : public ::testing::Test {
protected:
    TempDir dir;
};

// Around the reader's chunk of 1 MiB: the digest of the bytes, and the
// identity the file had.
TEST_F(FingerprintFileTest, DigestOfTheBytesAndIdentityOfTheFile)
{
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{(1 << 20) - 1}, std::size_t{1 << 20},
                                   std::size_t{(1 << 20) + 1}, std::size_t{3 << 20}}) {
        SCOPED_TRACE(size);
        const std::string bytes = PatternBytes(size, static_cast<unsigned>(size));
        WriteFile(dir / "a.bin", bytes);
        FileIdentity identity;
        ASSERT_FALSE(DefaultFileSystem().Identify(dir / "a.bin", identity));
        FileFingerprint fingerprint;
        ASSERT_FALSE(FingerprintFile(DefaultFileSystem(), dir / "a.bin", fingerprint));
        EXPECT_EQ(fingerprint.digest, DigestOf(bytes));
        EXPECT_EQ(fingerprint.identity, identity);
    }
}

TEST_F(FingerprintFileTest, StopEndsTheReading)
{
    WriteFile(dir / "a.bin", PatternBytes(3 << 20));
    int asked = 0;
    FileFingerprint fingerprint;
    EXPECT_EQ(FingerprintFile(DefaultFileSystem(), dir / "a.bin", fingerprint, [&asked] { return ++asked == 2; }),
              std::errc::operation_canceled);
    EXPECT_EQ(asked, 2);
}

// Written, replaced or removed while it is read: the bytes belong to no one
// file, and nothing is given out.
TEST_F(FingerprintFileTest, AFileThatChangesWhileReadIsNotTaken)
{
    const std::string path = dir / "a.bin";
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"written", [&] { WriteFile(path, PatternBytes(3 << 20, 2)); }},
        {"replaced",
         [&] {
             WriteFile(dir / "b.bin", PatternBytes(3 << 20));
             std::rename((dir / "b.bin").c_str(), path.c_str());
         }},
        {"removed", [&] { std::remove(path.c_str()); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        WriteFile(path, PatternBytes(3 << 20));
        bool changed = false;
        FileFingerprint fingerprint;
        fingerprint.digest[0] = 0x5a;
        // After the first chunk.
        EXPECT_EQ(FingerprintFile(DefaultFileSystem(), path, fingerprint,
                                  [&] {
                                      if (!changed) {
                                          change();
                                          changed = true;
                                      }
                                      return false;
                                  }),
                  std::errc::resource_unavailable_try_again);
        EXPECT_TRUE(changed);
        EXPECT_EQ(fingerprint.digest[0], 0x5a);
    }
}

TEST_F(FingerprintFileTest, MissingFileAndPipeAreRefused)
{
    FileFingerprint fingerprint;
    EXPECT_EQ(FingerprintFile(DefaultFileSystem(), dir / "fehlt.bin", fingerprint),
              std::errc::no_such_file_or_directory);
    ASSERT_EQ(::mkfifo((dir / "rohr").c_str(), 0600), 0);
    // Returns at once: nobody writes to the pipe.
    EXPECT_EQ(FingerprintFile(DefaultFileSystem(), dir / "rohr", fingerprint), std::errc::invalid_argument);
}

} // namespace
} // namespace zeltra
