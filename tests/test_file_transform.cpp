#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "check_value.h"
#include "failing_file_system.h"
#include "file_transform.h"
#include "known_answers.h"
#include "temp_dir.h"
#include "zlt_format.h"

namespace zeltra {
namespace {

using test::FailingFileSystem;
using test::MakeKey;
using test::PatternBytes;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;
namespace fs = std::filesystem;

const KeySetting kKey = MakeKey("RAVOLK", "000000", "LmKgngtXwjjFxXze");

class FileTransformTest : public ::testing::Test {
protected:
    TempDir dir;

    // Encrypts plain under name, decrypts it again; returns the decrypted bytes.
    std::string RoundTrip(const std::string& plain, const std::string& name = "daten.bin")
    {
        const std::string source = dir / name;
        WriteFile(source, plain);
        const std::string encrypted = TargetName(source, "zlt");
        EXPECT_TRUE(TransformFile(source, encrypted, kKey).ok());
        EXPECT_EQ(fs::file_size(encrypted), plain.size() + HEADER_LENGTH);
        const std::string decrypted = dir / "zurueck.bin";
        EXPECT_TRUE(TransformFile(encrypted, decrypted, kKey).ok());
        return ReadFile(decrypted);
    }
};

TEST_F(FileTransformTest, EncryptsTheKnownFile)
{
    for (const auto& row : test::KnownAnswers("file")) {
        const std::string source = dir / row[0];
        WriteFile(source, test::FromHex(row[4]));
        const std::string target = dir / "out.zlt";
        ASSERT_TRUE(TransformFile(source, target, MakeKey(row[1], row[2], row[3])).ok());
        EXPECT_EQ(test::ToHex(ReadFile(target)), row[5]);
    }
}

TEST_F(FileTransformTest, HeaderHoldsExtensionAndCheckValue)
{
    const std::string source = dir / "bild.jpeg";
    WriteFile(source, "abc");
    ASSERT_TRUE(TransformFile(source, dir / "bild.zlt", kKey).ok());
    const std::string encrypted = ReadFile(dir / "bild.zlt");
    EXPECT_EQ(encrypted.substr(0, HEADER_LENGTH), "peg" + FormatCheckValue(SchluesselTest(kKey)));
}

TEST_F(FileTransformTest, RoundTripsAroundBlockAndChunkBoundaries)
{
    const std::size_t chunk = FileTransform::CHUNK_SIZE;
    const std::size_t lengths[] = {0,
                                   1,
                                   12,
                                   13,
                                   BLOCK_SIZE - 1,
                                   BLOCK_SIZE,
                                   BLOCK_SIZE + 1,
                                   2 * BLOCK_SIZE - 1,
                                   2 * BLOCK_SIZE,
                                   3 * BLOCK_SIZE + 13,
                                   chunk - 13,
                                   chunk - 1,
                                   chunk,
                                   chunk + 1,
                                   chunk + 13,
                                   2 * chunk + BLOCK_SIZE + 7};
    for (const std::size_t length : lengths) {
        SCOPED_TRACE(length);
        const std::string plain = PatternBytes(length, static_cast<unsigned>(length));
        EXPECT_EQ(RoundTrip(plain), plain);
    }
}

TEST_F(FileTransformTest, PayloadByteMeetsKeystreamByteModuloBlock)
{
    // A payload of zeros shows the upper-cased keystream, restarting every 16384 bytes.
    const std::string source = dir / "nullen.bin";
    WriteFile(source, std::string(2 * BLOCK_SIZE + 5, '\0'));
    ASSERT_TRUE(TransformFile(source, dir / "nullen.zlt", kKey).ok());
    const std::string payload = ReadFile(dir / "nullen.zlt").substr(HEADER_LENGTH);
    const Keystream upper = UpperKeystream(KeyGen(kKey));
    for (std::size_t j = 0; j < payload.size(); ++j) {
        ASSERT_EQ(static_cast<unsigned char>(payload[j]), upper[j % BLOCK_SIZE]) << j;
    }
}

TEST_F(FileTransformTest, EmptySourceGivesBareHeaderAndBack)
{
    EXPECT_EQ(RoundTrip(""), "");
}

TEST_F(FileTransformTest, CapitalZltIsEncryptedAgain)
{
    const std::string source = dir / "brief.ZLT";
    WriteFile(source, "x");
    FileTransform transform;
    ASSERT_TRUE(transform.Begin(source, dir / "brief.zlt", SchluesselTest(kKey)).ok());
    EXPECT_EQ(transform.direction(), Direction::Encrypt);
    ASSERT_TRUE(transform.Run(KeyGen(kKey)).ok());
    EXPECT_EQ(ReadFile(dir / "brief.zlt").substr(0, 3), "ZLT");
}

TEST_F(FileTransformTest, WrongKeyTouchesNothing)
{
    const std::string source = dir / "brief.txt";
    WriteFile(source, "geheim");
    ASSERT_TRUE(TransformFile(source, dir / "brief.zlt", kKey).ok());
    WriteFile(source, "das Original, das bleiben muss");

    const KeySetting wrong = MakeKey("RAVOLK", "000001", "LmKgngtXwjjFxXze");
    FileTransform transform;
    const TransformStatus status = transform.Begin(dir / "brief.zlt", source, SchluesselTest(wrong));
    EXPECT_EQ(status.error, TransformError::WrongKey);
    EXPECT_EQ(transform.direction(), Direction::Decrypt);
    transform.Abort();
    EXPECT_EQ(ReadFile(source), "das Original, das bleiben muss");
    EXPECT_EQ(dir.listing(), "brief.txt brief.zlt");

    EXPECT_EQ(TransformFile(dir / "brief.zlt", dir / "neu.txt", wrong).error, TransformError::WrongKey);
    EXPECT_FALSE(fs::exists(dir / "neu.txt"));
}

TEST_F(FileTransformTest, SameCheckValueWithAnotherKeyPassesAndGivesOtherBytes)
{
    const std::string source = dir / "brief.txt";
    WriteFile(source, "Klartext");
    ASSERT_TRUE(TransformFile(source, dir / "brief.zlt", MakeKey("RAVOLK", "000000", "ab")).ok());
    // Swapped rotor letters and key characters: same sums, other keystream.
    ASSERT_TRUE(TransformFile(dir / "brief.zlt", dir / "aus.txt", MakeKey("ARVOLK", "000000", "ba")).ok());
    EXPECT_NE(ReadFile(dir / "aus.txt"), "Klartext");
}

TEST_F(FileTransformTest, ExistingTargetIsReplacedWhole)
{
    const std::string source = dir / "kurz.txt";
    WriteFile(source, "kurz");
    WriteFile(dir / "kurz.zlt", std::string(100000, 'x'));
    ASSERT_TRUE(TransformFile(source, dir / "kurz.zlt", kKey).ok());
    EXPECT_EQ(fs::file_size(dir / "kurz.zlt"), 4 + HEADER_LENGTH);
    EXPECT_EQ(dir.listing(), "kurz.txt kurz.zlt");
}

// An existing target is offered to the confirmation after the key check and
// before anything is written; a no keeps it and leaves no trace.
TEST_F(FileTransformTest, ExistingTargetIsReplacedOnlyWhenConfirmed)
{
    const std::string plain = dir / "brief.txt";
    WriteFile(plain, "damals");
    ASSERT_TRUE(TransformFile(plain, dir / "brief.zlt", kKey).ok());
    WriteFile(plain, "seither bearbeitet");
    std::vector<std::string> offered;
    const auto answer = [&offered](bool yes) {
        return [&offered, yes](const std::string& target) {
            offered.push_back(target);
            return yes;
        };
    };

    // A wrong key is refused before the question.
    const KeySetting wrong = MakeKey("RAVOLK", "000001", "LmKgngtXwjjFxXze");
    EXPECT_EQ(TransformFile(dir / "brief.zlt", plain, wrong, {}, DefaultFileSystem(), answer(true)).error,
              TransformError::WrongKey);
    EXPECT_TRUE(offered.empty());

    EXPECT_EQ(TransformFile(dir / "brief.zlt", plain, kKey, {}, DefaultFileSystem(), answer(false)).error,
              TransformError::NotReplaced);
    EXPECT_EQ(offered, std::vector<std::string>{plain});
    EXPECT_EQ(ReadFile(plain), "seither bearbeitet");
    EXPECT_EQ(dir.listing(), "brief.txt brief.zlt");

    // Nothing under the target name: nothing to ask.
    offered.clear();
    ASSERT_TRUE(TransformFile(dir / "brief.zlt", dir / "neu.txt", kKey, {}, DefaultFileSystem(), answer(false)).ok());
    EXPECT_TRUE(offered.empty());

    // Something that is not a plain file, here a dangling symbolic link,
    // counts as existing too.
    fs::create_symlink("fehlt.txt", dir / "verweis.txt");
    EXPECT_EQ(TransformFile(dir / "brief.zlt", dir / "verweis.txt", kKey, {}, DefaultFileSystem(), answer(false)).error,
              TransformError::NotReplaced);
    EXPECT_TRUE(fs::is_symlink(dir / "verweis.txt"));

    offered.clear();
    ASSERT_TRUE(TransformFile(dir / "brief.zlt", plain, kKey, {}, DefaultFileSystem(), answer(true)).ok());
    EXPECT_EQ(offered, std::vector<std::string>{plain});
    EXPECT_EQ(ReadFile(plain), "damals");
    EXPECT_EQ(dir.listing(), "brief.txt brief.zlt neu.txt verweis.txt");
}

TEST_F(FileTransformTest, RefusesBadSourcesAndWritesNothing)
{
    WriteFile(dir / "leer.zlt", "");
    WriteFile(dir / "kurz.zlt", "txt100000654");
    WriteFile(dir / "buchstaben.zlt", "txt10000o6546payload");
    WriteFile(dir / "zeichen.zlt", "txt+000006546payload");
    WriteFile(dir / "leerzeichen.zlt", "txt 000006546payload");
    WriteFile(dir / "gross.zlt", "txt2147483648payload");
    fs::create_directory(dir / "ordner.txt");
    const std::pair<const char*, TransformError> cases[] = {
        {"fehlt.txt", TransformError::SourceMissing},
        {"fehlt/auch.txt", TransformError::SourceMissing},
        {"ordner.txt", TransformError::SourceNotRegular},
        {"leer.zlt", TransformError::NotZltFile},
        {"kurz.zlt", TransformError::NotZltFile},
        {"buchstaben.zlt", TransformError::NotZltFile},
        {"zeichen.zlt", TransformError::NotZltFile},
        {"leerzeichen.zlt", TransformError::NotZltFile},
        {"gross.zlt", TransformError::NotZltFile},
    };
    const std::string before = dir.listing();
    for (const auto& [name, error] : cases) {
        EXPECT_EQ(TransformFile(dir / name, dir / "ziel.out", kKey).error, error) << name;
    }
    EXPECT_EQ(dir.listing(), before);
}

TEST_F(FileTransformTest, RefusesSourceAndTargetThatAreTheSameFile)
{
    fs::create_directory(dir / "sub");
    const std::string source = dir / "brief.txt";
    WriteFile(source, "Inhalt");
    fs::create_symlink(source, dir / "verweis.zlt");
    const std::string spellings[] = {source, dir / "sub/../brief.txt", dir / "./brief.txt", dir / "verweis.zlt"};
    for (const std::string& target : spellings) {
        EXPECT_EQ(TransformFile(source, target, kKey).error, TransformError::SameFile) << target;
    }
    EXPECT_EQ(ReadFile(source), "Inhalt");
    EXPECT_EQ(dir.listing(), "brief.txt sub verweis.zlt");
}

TEST_F(FileTransformTest, RefusesAnIncompleteKeySettingFirst)
{
    WriteFile(dir / "a.txt", "x");
    EXPECT_EQ(TransformFile(dir / "a.txt", dir / "a.zlt", MakeKey("RAVOL", "000000", "x")).error,
              TransformError::MissingRotorLetter);
    EXPECT_EQ(TransformFile(dir / "a.txt", dir / "a.zlt", MakeKey("RAVOLK", "000000", std::string(32768, 'a'))).error,
              TransformError::KeyTextTooLong);
    EXPECT_EQ(dir.listing(), "a.txt");
}

TEST_F(FileTransformTest, TargetInMissingFolderIsReported)
{
    WriteFile(dir / "a.txt", "x");
    const TransformStatus status = TransformFile(dir / "a.txt", dir / "fehlt/a.zlt", kKey);
    EXPECT_EQ(status.error, TransformError::TargetNotWritable);
    EXPECT_EQ(status.systemError, ENOENT);
}

TEST_F(FileTransformTest, StoppingFromProgressCleansUp)
{
    const std::string plain = PatternBytes(3 * FileTransform::CHUNK_SIZE);
    WriteFile(dir / "gross.bin", plain);
    WriteFile(dir / "gross.zlt", "alt");
    int calls = 0;
    const TransformStatus status =
        TransformFile(dir / "gross.bin", dir / "gross.zlt", kKey, [&](std::uint64_t done, std::uint64_t total) {
            EXPECT_EQ(total, plain.size());
            EXPECT_LE(done, total);
            return ++calls < 2;
        });
    EXPECT_EQ(status.error, TransformError::Interrupted);
    EXPECT_EQ(ReadFile(dir / "gross.zlt"), "alt");
    EXPECT_EQ(dir.listing(), "gross.bin gross.zlt");
}

TEST_F(FileTransformTest, ProgressReachesTheTotal)
{
    WriteFile(dir / "a.zlt", "");
    const std::string plain = PatternBytes(FileTransform::CHUNK_SIZE + 5);
    WriteFile(dir / "a.bin", plain);
    ASSERT_TRUE(TransformFile(dir / "a.bin", dir / "a.zlt", kKey).ok());
    std::uint64_t last = 0;
    ASSERT_TRUE(TransformFile(dir / "a.zlt", dir / "b.bin", kKey, [&](std::uint64_t done, std::uint64_t total) {
                    EXPECT_EQ(total, plain.size());
                    last = done;
                    return true;
                }).ok());
    EXPECT_EQ(last, plain.size());
}

TEST(DescribeErrorTest, GermanMessagesWithTheSystemsReason)
{
    struct Case {
        TransformStatus status;
        const char* expected;
    };
    const Case cases[] = {
        {{TransformError::WrongKey, 0}, "Walzenstellung oder Schlüssel sind falsch"},
        {{TransformError::SourceMissing, ENOENT},
         "Die Quelldatei \"/q/a.txt\" wurde nicht gefunden. (Datei oder Ordner nicht gefunden)"},
        {{TransformError::TargetNotWritable, EACCES},
         "Die Zieldatei \"/z/a.zlt\" kann nicht angelegt werden. (Zugriff verweigert)"},
        {{TransformError::WriteFailed, ENOSPC},
         "Die Zieldatei \"/z/a.zlt\" konnte nicht vollständig geschrieben werden. (Kein Speicherplatz mehr auf dem "
         "Datenträger) Es wurde keine Zieldatei angelegt; eine vorhandene Datei blieb unverändert."},
        {{TransformError::CommitFailed, ENOTEMPTY},
         "Die Zieldatei \"/z/a.zlt\" konnte nicht gespeichert werden. (Der Ordner ist nicht leer) Es wurde keine "
         "Zieldatei angelegt; eine vorhandene Datei blieb unverändert."},
        {{TransformError::NotZltFile, 0}, "Die Datei \"/q/a.txt\" ist keine gültige Zeltra-Datei (zlt)."},
        {{TransformError::NotReplaced, 0}, "Die Datei \"/z/a.zlt\" existiert bereits und wurde nicht ersetzt."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DescribeError(c.status, "/q/a.txt", "/z/a.zlt"), c.expected);
    }
    EXPECT_EQ(DescribeSystemError(0), "");
}

struct FaultCase {
    FailingFileSystem::Step step;
    int nth;
    TransformError expected;
};

class FileTransformFaultTest : public ::testing::TestWithParam<std::tuple<FaultCase, bool>> {};

TEST_P(FileTransformFaultTest, FailureLeavesNoTraceAndTheOldTarget)
{
    const auto& [fault, decrypt] = GetParam();
    TempDir dir;
    const std::string plain = PatternBytes(3 * FileTransform::CHUNK_SIZE + 100);
    WriteFile(dir / "quelle.bin", plain);
    ASSERT_TRUE(TransformFile(dir / "quelle.bin", dir / "quelle.zlt", kKey).ok());
    const std::string source = decrypt ? dir / "quelle.zlt" : dir / "quelle.bin";
    const std::string sourceBytes = ReadFile(source);
    const std::string target = dir / "ziel.out";
    WriteFile(target, "vorher");

    FailingFileSystem failing(fault.step, fault.nth, ENOSPC);
    const TransformStatus status = TransformFile(source, target, kKey, {}, failing);

    ASSERT_TRUE(failing.fired()) << test::StepName(fault.step);
    EXPECT_EQ(status.error, fault.expected) << test::StepName(fault.step);
    EXPECT_EQ(status.systemError, ENOSPC);
    EXPECT_EQ(ReadFile(target), "vorher");
    EXPECT_EQ(ReadFile(source), sourceBytes);
    EXPECT_EQ(dir.listing(), "quelle.bin quelle.zlt ziel.out");
}

using Step = FailingFileSystem::Step;
INSTANTIATE_TEST_SUITE_P(
    EveryStep, FileTransformFaultTest,
    ::testing::Combine(::testing::Values(FaultCase{Step::OpenSource, 1, TransformError::SourceUnreadable},
                                         FaultCase{Step::Read, 1, TransformError::SourceUnreadable},
                                         FaultCase{Step::Read, 3, TransformError::SourceUnreadable},
                                         FaultCase{Step::CreateTemporary, 1, TransformError::TargetNotWritable},
                                         FaultCase{Step::Write, 1, TransformError::WriteFailed},
                                         FaultCase{Step::Write, 3, TransformError::WriteFailed},
                                         FaultCase{Step::CloseWritten, 1, TransformError::WriteFailed},
                                         FaultCase{Step::Rename, 1, TransformError::CommitFailed}),
                       ::testing::Bool()));

} // namespace
} // namespace zeltra
