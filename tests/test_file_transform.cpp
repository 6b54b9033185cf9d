// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "access_lists.h"
#include "failing_file_system.h"
#include "format/zlt_format.h"
#include "io/posix_file_system.h"
#include "key/check_value.h"
#include "known_answers.h"
#include "temp_dir.h"
#include "transform/file_transform.h"
#include "transform_messages.h"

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

// An observer that hands every chunk to watch and stops the run once watch
// answers false.
TransformObserver Watching(const std::function<bool(std::uint64_t, std::uint64_t)>& watch)
{
    auto goOn = std::make_shared<bool>(true);
    TransformObserver observer;
    observer.progress = [watch, goOn](std::uint64_t done, std::uint64_t total) { *goOn = watch(done, total); };
    observer.stop = [goOn] { return !*goOn; };
    return observer;
}

TransformObserver Confirming(const ConfirmReplaceFn& confirm)
{
    TransformObserver observer;
    observer.confirmReplace = confirm;
    return observer;
}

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

// The real file system at a pace: slow reads leave the chunk writer waiting
// for work, so that it combines the chunks; slow writes keep it busy, so
// that the reading thread combines them.
class PacedFileSystem final : public PosixFileSystem {
public:
    explicit PacedFileSystem(bool slowReads) : slowReads_(slowReads) {}

    std::error_code Read(std::FILE* file, unsigned char* buffer, std::size_t n, std::size_t& got) override
    {
        if (slowReads_) {
            std::this_thread::sleep_for(kPause);
        }
        return PosixFileSystem::Read(file, buffer, n, got);
    }

    std::error_code Write(std::FILE* file, const unsigned char* data, std::size_t n) override
    {
        if (!slowReads_) {
            std::this_thread::sleep_for(kPause);
        }
        return PosixFileSystem::Write(file, data, n);
    }

private:
    static constexpr std::chrono::milliseconds kPause{3};
    bool slowReads_;
};

// Whichever thread combines a chunk, every payload byte meets its keystream
// byte, and decrypting gives the source back.
TEST_F(FileTransformTest, EitherThreadCombinesTheSameBytes)
{
    const std::string plain = PatternBytes(3 * FileTransform::CHUNK_SIZE + 7);
    WriteFile(dir / "a.bin", plain);
    const Keystream upper = UpperKeystream(KeyGen(kKey));
    std::string expected = "bin" + FormatCheckValue(SchluesselTest(kKey));
    for (std::size_t j = 0; j < plain.size(); ++j) {
        expected += static_cast<char>(static_cast<unsigned char>(plain[j]) ^ upper[j % BLOCK_SIZE]);
    }
    for (const bool slowReads : {true, false}) {
        SCOPED_TRACE(slowReads ? "slow reads" : "slow writes");
        PacedFileSystem paced(slowReads);
        fs::remove(dir / "a.zlt");
        fs::remove(dir / "b.bin");
        ASSERT_TRUE(TransformFile(dir / "a.bin", dir / "a.zlt", kKey, {}, paced).ok());
        EXPECT_TRUE(ReadFile(dir / "a.zlt") == expected);
        ASSERT_TRUE(TransformFile(dir / "a.zlt", dir / "b.bin", kKey, {}, paced).ok());
        EXPECT_TRUE(ReadFile(dir / "b.bin") == plain);
    }
}

// What a run read and wrote, followed as the bytes passed, in both
// directions: the fingerprints that reading both files afterwards gives,
// for payloads written at once and by the chunk writer's thread, whichever
// thread combined them. A decrypted source's extension field comes along.
TEST_F(FileTransformTest, FingerprintsFollowTheBytesOnTwoThreads)
{
    constexpr std::size_t kChunk = FileTransform::CHUNK_SIZE;
    const PreparedKey key = PrepareKey(kKey);
    const auto fingerprintOf = [](const std::string& path) {
        FileFingerprint fingerprint;
        EXPECT_FALSE(FingerprintFile(DefaultFileSystem(), path, fingerprint));
        return fingerprint;
    };
    const auto same = [](const FileFingerprint& a, const FileFingerprint& b) {
        return a.identity == b.identity && a.digest == b.digest;
    };
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, kChunk - 1, kChunk, kChunk + 13, 3 * kChunk + 7}) {
        for (const bool slowReads : {true, false}) {
            SCOPED_TRACE(testing::Message() << size << (slowReads ? " slow reads" : " slow writes"));
            PacedFileSystem paced(slowReads);
            WriteFile(dir / "a.bin", PatternBytes(size, static_cast<unsigned>(size)));
            fs::remove(dir / "a.zlt");
            fs::remove(dir / "b.bin");
            RunFingerprints encrypted;
            TransformSettings settings;
            settings.fingerprints = &encrypted;
            ASSERT_TRUE(TransformEnds(TransformEnd::Path(dir / "a.bin"), TransformEnd::Path(dir / "a.zlt"), key, {},
                                      settings, paced)
                            .ok());
            EXPECT_TRUE(same(encrypted.source, fingerprintOf(dir / "a.bin")));
            EXPECT_TRUE(same(encrypted.target, fingerprintOf(dir / "a.zlt")));
            RunFingerprints decrypted;
            settings.fingerprints = &decrypted;
            ASSERT_TRUE(TransformEnds(TransformEnd::Path(dir / "a.zlt"), TransformEnd::Path(dir / "b.bin"), key, {},
                                      settings, paced)
                            .ok());
            EXPECT_TRUE(same(decrypted.source, fingerprintOf(dir / "a.zlt")));
            EXPECT_TRUE(same(decrypted.target, fingerprintOf(dir / "b.bin")));
            EXPECT_EQ(decrypted.extensionField, "bin");
            if (size > kChunk) {
                break; // the pace matters only where the chunk writer has its thread
            }
        }
    }
}

// Without digests a run still tells the identities of both files (and a
// decrypted source's extension field), and leaves the digests empty.
TEST_F(FileTransformTest, FingerprintsWithoutDigestsTellTheIdentities)
{
    const PreparedKey key = PrepareKey(kKey);
    WriteFile(dir / "a.bin", PatternBytes(FileTransform::CHUNK_SIZE + 13, 7));
    for (const auto& [source, target] : {std::pair<std::string, std::string>{"a.bin", "a.zlt"}, {"a.zlt", "b.bin"}}) {
        SCOPED_TRACE(source);
        RunFingerprints run;
        run.digests = false;
        TransformSettings settings;
        settings.fingerprints = &run;
        ASSERT_TRUE(
            TransformEnds(TransformEnd::Path(dir / source), TransformEnd::Path(dir / target), key, {}, settings).ok());
        FileIdentity sourceNow;
        FileIdentity targetNow;
        ASSERT_FALSE(DefaultFileSystem().Identify(dir / source, sourceNow));
        ASSERT_FALSE(DefaultFileSystem().Identify(dir / target, targetNow));
        EXPECT_EQ(run.source.identity, sourceNow);
        EXPECT_EQ(run.target.identity, targetNow);
        EXPECT_EQ(run.source.digest, Digest{});
        EXPECT_EQ(run.target.digest, Digest{});
        EXPECT_EQ(run.extensionField, source == "a.zlt" ? "bin" : "");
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

// A given extension field encrypts whatever the source is called, even a
// name that would otherwise be decrypted, and the field stands in the header.
TEST_F(FileTransformTest, GivenExtensionFieldEncryptsAndIsWritten)
{
    for (const std::string name : {"brief.txt", "brief.zlt"}) {
        SCOPED_TRACE(name);
        const std::string source = dir / name;
        WriteFile(source, "Ein Brief.");
        const std::string target = dir / "neu.zlt";
        FileTransform transform;
        ASSERT_TRUE(transform.Begin(source, target, SchluesselTest(kKey), {}, std::string("pdf")).ok());
        EXPECT_EQ(transform.direction(), Direction::Encrypt);
        ASSERT_TRUE(transform.Run(KeyGen(kKey)).ok());
        EXPECT_EQ(ReadFile(target).substr(0, HEADER_LENGTH), "pdf" + FormatCheckValue(SchluesselTest(kKey)));
        ASSERT_TRUE(TransformFile(target, dir / "zurueck.bin", kKey).ok());
        EXPECT_EQ(ReadFile(dir / "zurueck.bin"), "Ein Brief.");
    }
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
    EXPECT_EQ(TransformFile(dir / "brief.zlt", plain, wrong, Confirming(answer(true))).error, TransformError::WrongKey);
    EXPECT_TRUE(offered.empty());

    EXPECT_EQ(TransformFile(dir / "brief.zlt", plain, kKey, Confirming(answer(false))).error,
              TransformError::NotReplaced);
    EXPECT_EQ(offered, std::vector<std::string>{plain});
    EXPECT_EQ(ReadFile(plain), "seither bearbeitet");
    EXPECT_EQ(dir.listing(), "brief.txt brief.zlt");

    // Nothing under the target name: nothing to ask.
    offered.clear();
    ASSERT_TRUE(TransformFile(dir / "brief.zlt", dir / "neu.txt", kKey, Confirming(answer(false))).ok());
    EXPECT_TRUE(offered.empty());

    // Something that is not a plain file, here a dangling symbolic link,
    // counts as existing too.
    fs::create_symlink("fehlt.txt", dir / "verweis.txt");
    EXPECT_EQ(TransformFile(dir / "brief.zlt", dir / "verweis.txt", kKey, Confirming(answer(false))).error,
              TransformError::NotReplaced);
    EXPECT_TRUE(fs::is_symlink(dir / "verweis.txt"));

    offered.clear();
    ASSERT_TRUE(TransformFile(dir / "brief.zlt", plain, kKey, Confirming(answer(true))).ok());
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
        {"fehlt.txt", TransformError::SourceMissing},     {"fehlt/auch.txt", TransformError::SourceMissing},
        {"ordner.txt", TransformError::SourceNotRegular}, {"leer.zlt", TransformError::NotZltFile},
        {"kurz.zlt", TransformError::NotZltFile},         {"buchstaben.zlt", TransformError::NotZltFile},
        {"zeichen.zlt", TransformError::NotZltFile},      {"leerzeichen.zlt", TransformError::NotZltFile},
        {"gross.zlt", TransformError::NotZltFile},
    };
    const std::string before = dir.listing();
    for (const auto& [name, error] : cases) {
        EXPECT_EQ(TransformFile(dir / name, dir / "ziel.out", kKey).error, error) << name;
    }
    EXPECT_EQ(dir.listing(), before);
}

// The check of a header alone: what --pruefen answers for each kind of file.
// A pipe under an encrypted name is refused, not waited for.
TEST_F(FileTransformTest, CheckHeaderComparesTheCheckFieldOnly)
{
    const std::string plain = dir / "brief.txt";
    WriteFile(plain, "Inhalt");
    ASSERT_TRUE(TransformFile(plain, dir / "brief.zlt", kKey).ok());
    WriteFile(dir / "kurz.zlt", "txt100000654");
    ASSERT_EQ(mkfifo((dir / "rohr.zlt").c_str(), 0600), 0);
    fs::create_directory(dir / "ordner.zlt");
    const KeySetting other = MakeKey("RAVOLK", "000001", "LmKgngtXwjjFxXze");
    const std::tuple<const char*, CheckValue, TransformError> cases[] = {
        {"brief.zlt", SchluesselTest(kKey), TransformError::None},
        {"brief.zlt", SchluesselTest(other), TransformError::WrongKey},
        {"brief.txt", SchluesselTest(kKey), TransformError::NotZltFile},
        {"kurz.zlt", SchluesselTest(kKey), TransformError::NotZltFile},
        {"fehlt.zlt", SchluesselTest(kKey), TransformError::SourceMissing},
        {"ordner.zlt", SchluesselTest(kKey), TransformError::SourceNotRegular},
        {"rohr.zlt", SchluesselTest(kKey), TransformError::SourceNotRegular},
    };
    const std::string before = dir.listing();
    for (const auto& [name, check, error] : cases) {
        EXPECT_EQ(CheckHeader(dir / name, check).error, error) << name;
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
    const TransformStatus status = TransformFile(dir / "gross.bin", dir / "gross.zlt", kKey,
                                                 Watching([&](std::uint64_t done, std::uint64_t total) {
                                                     EXPECT_EQ(total, plain.size());
                                                     EXPECT_LE(done, total);
                                                     return ++calls < 2;
                                                 }));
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
    ASSERT_TRUE(
        TransformFile(dir / "a.zlt", dir / "b.bin", kKey, Watching([&](std::uint64_t done, std::uint64_t total) {
                          EXPECT_EQ(total, plain.size());
                          last = done;
                          return true;
                      }))
            .ok());
    EXPECT_EQ(last, plain.size());
}

// The run tells its observer, in this order: the question about an existing
// target, that it has begun (target still untouched), the progress of every
// chunk. A refused run never begins.
TEST_F(FileTransformTest, ObserverHearsTheRunInOrder)
{
    const std::string plain = PatternBytes(2 * FileTransform::CHUNK_SIZE + 3);
    WriteFile(dir / "a.bin", plain);
    WriteFile(dir / "a.zlt", "alt");
    std::vector<std::string> events;
    std::string target = dir / "a.zlt";
    TransformObserver observer;
    observer.confirmReplace = [&](const std::string&) {
        events.push_back("confirm");
        return true;
    };
    observer.begun = [&](Direction direction, std::uint64_t length) {
        events.push_back(std::string(direction == Direction::Encrypt ? "encrypt " : "decrypt ") +
                         std::to_string(length) + " " + (fs::exists(target) ? ReadFile(target) : "-"));
    };
    observer.progress = [&](std::uint64_t done, std::uint64_t) { events.push_back(std::to_string(done)); };
    ASSERT_TRUE(TransformFile(dir / "a.bin", target, kKey, observer).ok());
    const std::string chunk = std::to_string(FileTransform::CHUNK_SIZE);
    const std::string twoChunks = std::to_string(2 * FileTransform::CHUNK_SIZE);
    const std::string all = std::to_string(plain.size());
    EXPECT_EQ(events, (std::vector<std::string>{"confirm", "encrypt " + all + " alt", chunk, twoChunks, all}));

    events.clear();
    target = dir / "b.bin";
    ASSERT_TRUE(TransformFile(dir / "a.zlt", target, kKey, observer).ok());
    EXPECT_EQ(events.front(), "decrypt " + all + " -");

    events.clear();
    EXPECT_EQ(TransformFile(dir / "a.zlt", dir / "a.bin", MakeKey("RAVOLK", "000001", "x"), observer).error,
              TransformError::WrongKey);
    EXPECT_TRUE(events.empty());
    observer.confirmReplace = [](const std::string&) { return false; };
    EXPECT_EQ(TransformFile(dir / "a.zlt", dir / "a.bin", kKey, observer).error, TransformError::NotReplaced);
    EXPECT_TRUE(events.empty());
}

// Stopping is asked after every chunk, also when nobody watches progress.
TEST_F(FileTransformTest, StopEndsTheRunAfterTheCurrentChunk)
{
    WriteFile(dir / "a.bin", PatternBytes(3 * FileTransform::CHUNK_SIZE));
    WriteFile(dir / "a.zlt", "alt");
    int asked = 0;
    TransformObserver observer;
    observer.stop = [&] { return ++asked == 2; };
    EXPECT_EQ(TransformFile(dir / "a.bin", dir / "a.zlt", kKey, observer).error, TransformError::Interrupted);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ReadFile(dir / "a.zlt"), "alt");
    EXPECT_EQ(dir.listing(), "a.bin a.zlt");
}

// ---------------------------------------------------------------------------
// Permissions, kinds of target, the unnamed temporary file, a changing source

// Sets the process's umask for the life of the object.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

struct stat StatOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

unsigned ModeOf(const std::string& path)
{
    return StatOf(path).st_mode & 07777U;
}

struct PermissionCase {
    const char* name;
    bool decrypt;
    mode_t umask;
    unsigned sourceMode;
    int targetMode; // -1: no target yet
    unsigned expected;
};

// The result never becomes readable by more people than the file it
// replaces, or, when new, than its source: every case through files.
void ExpectPermissionCases(FileSystem& files)
{
    const PermissionCase cases[] = {
        {"private source, new target", false, 022, 0600, -1, 0600},
        {"private zlt, new plaintext", true, 022, 0600, -1, 0600},
        {"open source, umask narrows", false, 027, 0666, -1, 0640},
        {"executable source", false, 022, 0755, -1, 0755},
        {"private target kept", false, 022, 0644, 0600, 0600},
        {"private plaintext target kept", true, 022, 0644, 0600, 0600},
        {"target bits kept whatever the umask", true, 077, 0600, 0664, 0664},
        {"no special bits", false, 022, 0644, 04755, 0755},
    };
    for (const PermissionCase& c : cases) {
        TempDir scratch;
        WriteFile(scratch / "brief.txt", "Geheimer Brief");
        std::string source = scratch / "brief.txt";
        if (c.decrypt) {
            ASSERT_TRUE(TransformFile(source, scratch / "brief.zlt", kKey).ok());
            fs::remove(source);
            source = scratch / "brief.zlt";
        }
        ASSERT_EQ(::chmod(source.c_str(), c.sourceMode), 0);
        const std::string target = scratch / "ziel.out";
        if (c.targetMode >= 0) {
            WriteFile(target, "vorher");
            ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.targetMode)), 0);
        }
        ScopedUmask mask(c.umask);
        ASSERT_TRUE(TransformFile(source, target, kKey, {}, files).ok()) << c.name;
        EXPECT_EQ(ModeOf(target), c.expected) << c.name;
    }
}

TEST_F(FileTransformTest, ResultGetsTheTargetsOrTheSourcesPermissions)
{
    ExpectPermissionCases(DefaultFileSystem());
}

// A file system that keeps no access control lists: it refuses every read
// and write of one as such.
class WithoutAccessLists : public PosixFileSystem {
public:
    std::error_code ReadAccessList(int, AccessList&) override { return Refused(); }
    std::error_code WriteAccessList(int, const AccessList&) override { return Refused(); }
    int asked = 0;

private:
    std::error_code Refused()
    {
        ++asked;
        return std::make_error_code(std::errc::not_supported);
    }
};

// There the permission bits come out as they always did.
TEST_F(FileTransformTest, WithoutAccessListsThePermissionsAreAsBefore)
{
    WithoutAccessLists files;
    ExpectPermissionCases(files);
    EXPECT_GT(files.asked, 0);
}

// Whether run succeeds in a child that gives up root for the user nobody
// first, so that permissions apply to it; without root, whether it succeeds
// here.
bool SucceedsAsNobody(const std::function<bool()>& run)
{
    if (::geteuid() != 0) {
        return run();
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(dropped && run() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Replacing a file keeps its owner and group where the process may set
// them; where it may not set the group, the group gets no more than others.
TEST_F(FileTransformTest, ReplacedTargetKeepsOwnerAndGroup)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give files to other users";
    }
    WriteFile(dir / "brief.txt", "Geheimer Brief");
    WriteFile(dir / "ziel.out", "vorher");
    ASSERT_EQ(::chown((dir / "ziel.out").c_str(), 1234, 5678), 0);
    ASSERT_EQ(::chmod((dir / "ziel.out").c_str(), 0640), 0);
    ASSERT_TRUE(TransformFile(dir / "brief.txt", dir / "ziel.out", kKey).ok());
    const struct stat replaced = StatOf(dir / "ziel.out");
    EXPECT_EQ(replaced.st_uid, 1234U);
    EXPECT_EQ(replaced.st_gid, 5678U);
    EXPECT_EQ(replaced.st_mode & 07777U, 0640U);

    // The user nobody may replace the file in a folder open to all, but not
    // give it root's group: members of nobody's group must not gain access.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod((dir / "brief.txt").c_str(), 0644), 0);
    WriteFile(dir / "gruppe.out", "vorher");
    ASSERT_EQ(::chown((dir / "gruppe.out").c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod((dir / "gruppe.out").c_str(), 0664), 0);
    ASSERT_TRUE(SucceedsAsNobody([&] { return TransformFile(dir / "brief.txt", dir / "gruppe.out", kKey).ok(); }));
    const struct stat byNobody = StatOf(dir / "gruppe.out");
    EXPECT_EQ(byNobody.st_uid, 65534U);
    EXPECT_EQ(byNobody.st_gid, 65534U);
    EXPECT_EQ(byNobody.st_mode & 07777U, 0644U);
}

// Access control lists: a result keeps the list of the file it replaces, a
// new one takes its source's within the umask, and no one gains access
// where a list cannot be kept.
class FileTransformAccessListTest : public FileTransformTest {
protected:
    void SetUp() override
    {
        if (!test::FolderKeepsAccessLists(dir.path())) {
            GTEST_SKIP() << "the temporary folder's file system keeps no access control lists";
        }
        WriteFile(dir / "brief.txt", "Geheimer Brief");
        ASSERT_TRUE(TransformFile(dir / "brief.txt", dir / "brief.zlt", kKey).ok());
    }

    // The source of either direction, given list.
    std::string SourceWithList(bool decrypt, const std::string& list)
    {
        const std::string source = dir / (decrypt ? "brief.zlt" : "brief.txt");
        EXPECT_TRUE(test::SetAccessListText(source, list)) << list;
        return source;
    }

    // A file under the target name, given list.
    std::string TargetWithList(const std::string& list)
    {
        const std::string target = dir / "ziel.out";
        WriteFile(target, "vorher");
        EXPECT_TRUE(test::SetAccessListText(target, list)) << list;
        return target;
    }
};

// The group bits of a file with a list are its mask: 0600 with a reading
// entry for user 4242 shows as 0640, but its owning group may do nothing.
const std::string kPrivateWithReader = "u::rw-,u:4242:r--,g::---,m::r--,o::---";

// The replaced file's list, entry by entry, whatever the source's list and
// the umask.
TEST_F(FileTransformAccessListTest, ReplacedTargetKeepsItsListExactly)
{
    const std::string lists[] = {
        kPrivateWithReader,
        "u::rw-,u:4242:rw-,g::r--,g:4343:r--,m::rw-,o::---",
        // A mask narrower than an entry.
        "u::rw-,u:4242:rwx,g::---,m::r--,o::---",
        "u::r--,u:4242:r--,g::---,m::r--,o::r--",
    };
    ScopedUmask mask(077);
    for (const bool decrypt : {false, true}) {
        const std::string source = SourceWithList(decrypt, "u::rw-,u:5555:rw-,g::rw-,m::rw-,o::r--");
        for (const std::string& list : lists) {
            const std::string target = TargetWithList(list);
            ASSERT_TRUE(TransformFile(source, target, kKey).ok()) << list;
            EXPECT_NE(ReadFile(target), "vorher");
            EXPECT_EQ(test::AccessListText(target), list) << (decrypt ? "decrypted" : "encrypted");
        }
    }
    EXPECT_EQ(dir.listing(), "brief.txt brief.zlt ziel.out");
}

// A folder's default list is for files made new in it: a replaced file keeps
// its own list, or its bits alone, and a user named only in the default
// list gains nothing.
TEST_F(FileTransformAccessListTest, ReplacedTargetTakesNothingFromItsFoldersDefaultList)
{
    const std::string lists[] = {"u::rw-,g::r--,o::---", "u::rw-,g::---,o::---", kPrivateWithReader};
    fs::create_directory(dir / "geteilt");
    ASSERT_TRUE(test::SetDefaultAccessListText(dir / "geteilt", "u::rw-,u:5555:rw-,g::rw-,m::rw-,o::r--"));
    const std::string source = SourceWithList(false, "u::rw-,g::r--,o::r--");
    const std::string target = dir / "geteilt/ziel.out";
    for (const std::string& list : lists) {
        WriteFile(target, "vorher");
        ASSERT_TRUE(test::SetAccessListText(target, list)) << list;
        ASSERT_TRUE(TransformFile(source, target, kKey).ok()) << list;
        EXPECT_EQ(ReadFile(target).size(), 14 + HEADER_LENGTH) << list;
        EXPECT_EQ(test::AccessListText(target), list);
        fs::remove(target);
    }
}

// A new file's access comes from its source, not from its folder: where the
// source has no list, a user named in the folder's default list gets
// nothing of the copy, as of the source.
TEST_F(FileTransformAccessListTest, NewTargetTakesNothingFromItsFoldersDefaultList)
{
    fs::create_directory(dir / "geteilt");
    ASSERT_TRUE(test::SetDefaultAccessListText(dir / "geteilt", "u::rwx,u:4242:rwx,g::r-x,m::rwx,o::---"));
    const std::string source = SourceWithList(false, "u::rw-,g::r--,o::---");
    ScopedUmask mask(022);
    ASSERT_TRUE(TransformFile(source, dir / "geteilt/neu.zlt", kKey).ok());
    EXPECT_EQ(test::AccessListText(dir / "geteilt/neu.zlt"), "u::rw-,g::r--,o::---");
    EXPECT_EQ(ModeOf(dir / "geteilt/neu.zlt"), 0640U);
}

// A new file takes its source's list, limited by the umask as its bits are:
// the umask's group bits narrow the mask, and with it every named entry and
// the owning group.
TEST_F(FileTransformAccessListTest, NewTargetTakesTheSourcesListWithinTheUmask)
{
    struct Case {
        const char* name;
        std::string list;
        mode_t umask;
        std::string expected;
        unsigned mode;
    };
    const Case cases[] = {
        {"reader kept", kPrivateWithReader, 022, kPrivateWithReader, 0640},
        {"umask closes the mask", kPrivateWithReader, 077, "u::rw-,u:4242:r--,g::---,m::---,o::---", 0600},
        {"umask narrows mask and others", "u::rw-,u:4242:rw-,g::r--,m::rw-,o::r--", 027,
         "u::rw-,u:4242:rw-,g::r--,m::r--,o::---", 0640},
        {"named group", "u::rwx,g::r-x,g:4343:rwx,m::rwx,o::r-x", 022, "u::rwx,g::r-x,g:4343:rwx,m::r-x,o::r-x", 0755},
        {"no list", "u::rw-,g::r--,o::---", 022, "u::rw-,g::r--,o::---", 0640},
    };
    for (const Case& c : cases) {
        for (const bool decrypt : {false, true}) {
            const std::string source = SourceWithList(decrypt, c.list);
            const std::string target = dir / "neu.out";
            ScopedUmask mask(c.umask);
            ASSERT_TRUE(TransformFile(source, target, kKey).ok()) << c.name;
            EXPECT_EQ(test::AccessListText(target), c.expected) << c.name << (decrypt ? ", decrypted" : "");
            EXPECT_EQ(ModeOf(target), c.mode) << c.name;
            fs::remove(target);
        }
    }
}

// The result gets its mode, owner and list only once it has its name, so
// that no name of it is readable by others before; where they cannot be
// given then, the complete result stays in place, with no list that lets
// anyone else read it, and the run says so.
TEST_F(FileTransformAccessListTest, AttributesThatCannotBeGivenLeaveTheResultUnshared)
{
    const std::string expected = [&] {
        EXPECT_TRUE(TransformFile(dir / "brief.txt", dir / "probe.out", kKey).ok());
        const std::string bytes = ReadFile(dir / "probe.out");
        fs::remove(dir / "probe.out");
        return bytes;
    }();
    const std::string source = SourceWithList(false, kPrivateWithReader);
    struct Case {
        FailingFileSystem::Step step;
        bool targetExists;
        unsigned mode; // 0: the status was given, only not synced
    };
    const Case cases[] = {
        {FailingFileSystem::Step::SetAttributes, false, 0600},
        {FailingFileSystem::Step::SetAttributes, true, 0600},
        // The bits come first: those that grant no one more than the list.
        {FailingFileSystem::Step::WriteAccessList, false, 0600},
        {FailingFileSystem::Step::WriteAccessList, true, 0644},
        {FailingFileSystem::Step::SyncHeld, false, 0},
        {FailingFileSystem::Step::SyncHeld, true, 0},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(test::StepName(c.step)) + (c.targetExists ? ", replacing" : ", new");
        const std::string target =
            c.targetExists ? TargetWithList("u::rw-,u:4343:rw-,g::r--,m::rw-,o::r--") : dir / "ziel.out";
        FailingFileSystem failing(c.step, 1, EIO);
        const TransformStatus status = TransformFile(source, target, kKey, {}, failing);
        EXPECT_TRUE(failing.fired()) << name;
        EXPECT_EQ(status.error, TransformError::AttributesFailed) << name;
        EXPECT_EQ(status.systemError, EIO) << name;
        EXPECT_EQ(dir.listing(), "brief.txt brief.zlt ziel.out") << name;
        EXPECT_TRUE(ReadFile(target) == expected) << name;
        if (c.mode != 0) {
            EXPECT_EQ(ModeOf(target), c.mode) << name;
            EXPECT_EQ(test::AccessListText(target).find(",u:4"), std::string::npos) << name;
        }
        fs::remove(target);
    }
}

// Where the result cannot keep a list (its folder's file system keeps
// none), it gets the bits that grant no one more than the list did: the
// owning group's own entry, not the mask.
TEST_F(FileTransformAccessListTest, WhereNoListIsKeptTheBitsGrantNoMore)
{
    struct Case {
        const char* name;
        std::string list;
        bool replace;
        unsigned mode;
    };
    const Case cases[] = {
        {"new from a private source", kPrivateWithReader, false, 0600},
        {"replaced private target", kPrivateWithReader, true, 0600},
        {"owning group as the mask limits it", "u::rw-,u:4242:rw-,g::rw-,m::r--,o::---", false, 0640},
    };
    for (const Case& c : cases) {
        FailingFileSystem noLists(FailingFileSystem::Step::WriteAccessList, 1, ENOTSUP);
        const std::string source = SourceWithList(false, c.replace ? "u::rw-,g::rw-,o::rw-" : c.list);
        const std::string target = c.replace ? TargetWithList(c.list) : dir / "neu.out";
        ScopedUmask mask(022);
        ASSERT_TRUE(TransformFile(source, target, kKey, {}, noLists).ok()) << c.name;
        EXPECT_TRUE(noLists.fired()) << c.name;
        EXPECT_EQ(ModeOf(target), c.mode) << c.name;
        fs::remove(target);
    }
}

// A list that cannot be read fails the run like any other step: nothing is
// left, and a target keeps its contents and list.
TEST_F(FileTransformAccessListTest, AListThatCannotBeReadFailsTheRun)
{
    struct Case {
        FailingFileSystem::Step step;
        bool targetExists;
        TransformError expected;
    };
    const Case cases[] = {
        {FailingFileSystem::Step::ReadAccessList, true, TransformError::TargetNotWritable},
        {FailingFileSystem::Step::ReadAccessList, false, TransformError::SourceUnreadable},
    };
    const std::string source = SourceWithList(false, kPrivateWithReader);
    for (const Case& c : cases) {
        const std::string target = c.targetExists ? TargetWithList(kPrivateWithReader) : dir / "ziel.out";
        const std::string before = dir.listing();
        FailingFileSystem failing(c.step, 1, EIO);
        const TransformStatus status = TransformFile(source, target, kKey, {}, failing);
        const std::string name = std::string(test::StepName(c.step)) + (c.targetExists ? ", replacing" : ", new");
        EXPECT_TRUE(failing.fired()) << name;
        EXPECT_EQ(status.error, c.expected) << name;
        EXPECT_EQ(status.systemError, EIO) << name;
        EXPECT_EQ(dir.listing(), before) << name;
        if (c.targetExists) {
            EXPECT_EQ(ReadFile(target), "vorher") << name;
            EXPECT_EQ(test::AccessListText(target), kPrivateWithReader) << name;
        }
        fs::remove(target);
    }
}

// The list of a target that its owner may write but not read is read all
// the same, through a handle on the file, and kept.
TEST_F(FileTransformAccessListTest, UnreadableTargetKeepsItsList)
{
    const std::string list = "u::-w-,u:4242:r--,g::---,m::r--,o::---";
    const std::string source = SourceWithList(false, "u::rw-,g::r--,o::r--");
    const std::string target = TargetWithList(list);
    if (::geteuid() == 0) {
        // For nobody, in a folder open to all.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
        ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    }
    ASSERT_TRUE(SucceedsAsNobody([&] { return TransformFile(source, target, kKey).ok(); }));
    EXPECT_EQ(test::AccessListText(target), list);
    EXPECT_EQ(fs::file_size(target), 14 + HEADER_LENGTH);
}

// Where the process may not give the result the replaced file's group, the
// owning group's entry gets others' permissions, as its bits would: the new
// group's members were others to the file replaced. Named entries stay.
TEST_F(FileTransformAccessListTest, AnotherOwningGroupGetsOthersPermissions)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give files to other users";
    }
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string source = SourceWithList(false, "u::rw-,g::r--,o::r--");
    const std::string target = TargetWithList("u::rw-,u:4242:r--,g::rw-,m::rw-,o::r--");
    ASSERT_EQ(::chown(target.c_str(), 0, 0), 0);
    ASSERT_TRUE(SucceedsAsNobody([&] { return TransformFile(source, target, kKey).ok(); }));
    EXPECT_EQ(StatOf(target).st_gid, 65534U);
    EXPECT_EQ(test::AccessListText(target), "u::rw-,u:4242:r--,g::r--,m::rw-,o::r--");
}

// A setgid folder gives a new file its own group; the copy takes its
// source's group instead, and where the runner may not give that group, the
// folder's group gets no more than others: no group reads the copy that
// could not read the source.
TEST_F(FileTransformTest, NewTargetInASetgidFolderTakesItsSourcesGroup)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to make a folder of another group and to run as nobody";
    }
    fs::create_directory(dir / "gruppe");
    ASSERT_EQ(::chown((dir / "gruppe").c_str(), 0, 4242), 0);
    ASSERT_EQ(::chmod((dir / "gruppe").c_str(), 02777), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    WriteFile(dir / "quelle.txt", "Geheimer Brief");
    ASSERT_EQ(::chown((dir / "quelle.txt").c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod((dir / "quelle.txt").c_str(), 0640), 0);
    ScopedUmask mask(022);
    ASSERT_TRUE(TransformFile(dir / "quelle.txt", dir / "gruppe/root.zlt", kKey).ok());
    EXPECT_EQ(StatOf(dir / "gruppe/root.zlt").st_gid, 0U);
    EXPECT_EQ(ModeOf(dir / "gruppe/root.zlt"), 0640U);

    // nobody owns this source, of group 0, which nobody is no member of.
    ASSERT_EQ(::chown((dir / "quelle.txt").c_str(), 65534, 0), 0);
    ASSERT_TRUE(
        SucceedsAsNobody([&] { return TransformFile(dir / "quelle.txt", dir / "gruppe/nobody.zlt", kKey).ok(); }));
    EXPECT_EQ(StatOf(dir / "gruppe/nobody.zlt").st_gid, 4242U);
    EXPECT_EQ(ModeOf(dir / "gruppe/nobody.zlt"), 0600U);
}

// A name that stands for a stream is no file to replace, with or without
// consent: a descriptor of /proc (what /dev/fd/N is), a link that leads
// through one (as /dev/stdout does), even where the descriptor is a regular
// file, and a link to a device, a pipe or a folder. Nothing is asked, and the
// link stays a link; a link to a regular file is still replaced as before.
TEST_F(FileTransformTest, NamesThatStandForAStreamAreNeverReplaced)
{
    WriteFile(dir / "brief.txt", "Geheimer Brief");
    WriteFile(dir / "ausgabe.txt", "offen");
    const int open = ::open((dir / "ausgabe.txt").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(open, 0);
    const std::string descriptor = "/proc/self/fd/" + std::to_string(open);
    fs::create_directory(dir / "ordner");
    ASSERT_EQ(::mkfifo((dir / "rohr").c_str(), 0600), 0);
    fs::create_symlink(descriptor, dir / "stdout");
    fs::create_symlink(dir / "stdout", dir / "ueber-stdout");
    fs::create_symlink("/dev/null", dir / "null");
    fs::create_symlink("rohr", dir / "zum-rohr");
    fs::create_symlink(dir / "ordner", dir / "zum-ordner");
    const std::string targets[] = {descriptor,   dir / "stdout",   dir / "ueber-stdout",
                                   dir / "null", dir / "zum-rohr", dir / "zum-ordner"};
    for (const std::string& target : targets) {
        for (const bool consent : {false, true}) {
            SCOPED_TRACE(target + (consent ? ", asked" : ", replace whatever"));
            int asked = 0;
            TransformObserver observer;
            if (consent) {
                observer.confirmReplace = [&](const std::string&) { return ++asked > 0; };
            }
            const TransformStatus status = TransformFile(dir / "brief.txt", target, kKey, observer);
            EXPECT_EQ(status.error, TransformError::TargetNotRegular);
            EXPECT_EQ(asked, 0);
        }
    }
    ::close(open);
    EXPECT_EQ(ReadFile(dir / "ausgabe.txt"), "offen");
    for (const char* link : {"stdout", "ueber-stdout", "null", "zum-rohr", "zum-ordner"}) {
        EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
    }
    fs::create_symlink(dir / "ausgabe.txt", dir / "zur-datei");
    EXPECT_TRUE(TransformFile(dir / "brief.txt", dir / "zur-datei", kKey).ok());
    EXPECT_FALSE(fs::is_symlink(dir / "zur-datei"));
    EXPECT_EQ(ReadFile(dir / "ausgabe.txt"), "offen");
}

// A device, a pipe, a socket or a folder in the target's place is refused
// before anything is written, and stays what it was.
TEST_F(FileTransformTest, OnlyRegularFilesAreReplaced)
{
    WriteFile(dir / "brief.txt", "Geheimer Brief");
    ASSERT_TRUE(TransformFile(dir / "brief.txt", dir / "brief.zlt", kKey).ok());
    fs::create_directory(dir / "ordner");
    ASSERT_EQ(::mkfifo((dir / "rohr").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir / "steckdose";
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    std::vector<std::string> targets = {"ordner", "rohr", "steckdose"};
    if (::geteuid() == 0) {
        // The same device as /dev/null.
        ASSERT_EQ(::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        targets.push_back("null");
    }
    const std::string before = dir.listing();
    for (const std::string& name : targets) {
        const mode_t kind = StatOf(dir / name).st_mode & S_IFMT;
        for (const char* source : {"brief.txt", "brief.zlt"}) {
            const TransformStatus status = TransformFile(dir / source, dir / name, kKey);
            EXPECT_EQ(status.error, TransformError::TargetNotRegular) << name << " from " << source;
            EXPECT_EQ(StatOf(dir / name).st_mode & S_IFMT, kind) << name;
        }
    }
    ::close(sock);
    EXPECT_TRUE(fs::is_empty(dir / "ordner"));
    EXPECT_EQ(dir.listing(), before);
    if (::geteuid() != 0) {
        GTEST_SKIP() << "device target checked only as root";
    }
}

// A symbolic link in the target's place is itself replaced; the file it
// points to stays as it was.
TEST_F(FileTransformTest, LinkAsTargetIsReplacedNotFollowed)
{
    WriteFile(dir / "brief.txt", "Geheimer Brief");
    WriteFile(dir / "anderes.txt", "bleibt");
    fs::create_symlink(dir / "anderes.txt", dir / "verweis.zlt");
    ASSERT_TRUE(TransformFile(dir / "brief.txt", dir / "verweis.zlt", kKey).ok());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "verweis.zlt")));
    EXPECT_EQ(ReadFile(dir / "anderes.txt"), "bleibt");
    EXPECT_EQ(fs::file_size(dir / "verweis.zlt"), 14 + HEADER_LENGTH);
}

bool FolderTakesUnnamedFiles(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

// The names in the folder, seen after every chunk of a run.
std::vector<std::string> ListingsDuringRun(const TempDir& dir, const std::string& source, const std::string& target,
                                           FileSystem& files, TransformStatus& status)
{
    std::vector<std::string> listings;
    status = TransformFile(source, target, kKey, Watching([&](std::uint64_t, std::uint64_t) {
                               listings.push_back(dir.listing());
                               return true;
                           }),
                           files);
    return listings;
}

// Where the file system allows it, the result has no name at all until it
// is complete, so that nothing could be left behind.
TEST_F(FileTransformTest, ResultHasNoNameWhileItIsWritten)
{
    if (!FolderTakesUnnamedFiles(dir.path())) {
        GTEST_SKIP() << "the temporary folder's file system has no O_TMPFILE";
    }
    const std::string plain = PatternBytes(3 * FileTransform::CHUNK_SIZE + 7);
    WriteFile(dir / "gross.bin", plain);
    TransformStatus status;
    const auto listings = ListingsDuringRun(dir, dir / "gross.bin", dir / "gross.zlt", DefaultFileSystem(), status);
    ASSERT_TRUE(status.ok());
    ASSERT_EQ(listings.size(), 4U);
    for (const std::string& listing : listings) {
        EXPECT_EQ(listing, "gross.bin");
    }
    EXPECT_EQ(dir.listing(), "gross.bin gross.zlt");
    ASSERT_TRUE(TransformFile(dir / "gross.zlt", dir / "zurueck.bin", kKey).ok());
    EXPECT_TRUE(ReadFile(dir / "zurueck.bin") == plain);
}

// Where the unnamed file is refused, a named one takes its place, and goes
// again on success and on failure alike.
TEST_F(FileTransformTest, NamedTemporaryWhereUnnamedOnesAreRefused)
{
    const std::string plain = PatternBytes(2 * FileTransform::CHUNK_SIZE + 7);
    WriteFile(dir / "gross.bin", plain);
    for (const int refusal : {EOPNOTSUPP, EISDIR, EINVAL}) {
        FailingFileSystem noUnnamed(FailingFileSystem::Step::CreateUnnamedTemporary, 1, refusal);
        TransformStatus status;
        const auto listings = ListingsDuringRun(dir, dir / "gross.bin", dir / "gross.zlt", noUnnamed, status);
        ASSERT_TRUE(status.ok()) << refusal;
        EXPECT_TRUE(noUnnamed.fired());
        ASSERT_FALSE(listings.empty());
        EXPECT_EQ(listings.front().rfind(".zeltra-", 0), 0U) << listings.front();
        EXPECT_EQ(listings.front().substr(listings.front().size() - 14), ".tmp gross.bin") << listings.front();
        EXPECT_EQ(dir.listing(), "gross.bin gross.zlt");
        EXPECT_EQ(ModeOf(dir / "gross.zlt"), 0644U);
        fs::remove(dir / "gross.zlt");
    }
    FailingFileSystem noUnnamed(FailingFileSystem::Step::CreateUnnamedTemporary, 1, EOPNOTSUPP);
    const TransformStatus stopped =
        TransformFile(dir / "gross.bin", dir / "gross.zlt", kKey,
                      Watching([](std::uint64_t, std::uint64_t) { return false; }), noUnnamed);
    EXPECT_EQ(stopped.error, TransformError::Interrupted);
    EXPECT_EQ(dir.listing(), "gross.bin");
}

// The temporary file while it is written: mode 0600 whatever the result
// gets, so that no one else can read partial plaintext.
TEST_F(FileTransformTest, TemporaryFileIsPrivateWhileWritten)
{
    WriteFile(dir / "gross.bin", PatternBytes(2 * FileTransform::CHUNK_SIZE));
    ASSERT_EQ(::chmod((dir / "gross.bin").c_str(), 0644), 0);
    ScopedUmask mask(0);
    FailingFileSystem noUnnamed(FailingFileSystem::Step::CreateUnnamedTemporary, 1, EOPNOTSUPP);
    std::vector<unsigned> modes;
    ASSERT_TRUE(TransformFile(dir / "gross.bin", dir / "gross.zlt", kKey, Watching([&](std::uint64_t, std::uint64_t) {
                                  for (const auto& entry : fs::directory_iterator(dir.path())) {
                                      if (entry.path().filename().string().rfind(".zeltra-", 0) == 0) {
                                          modes.push_back(ModeOf(entry.path().string()));
                                      }
                                  }
                                  return true;
                              }),
                              noUnnamed)
                    .ok());
    EXPECT_EQ(modes, (std::vector<unsigned>{0600, 0600}));
    EXPECT_EQ(ModeOf(dir / "gross.zlt"), 0644U);
}

// A source cut short or lengthened after Begin: the run fails, nothing is
// written, and an existing target stays.
TEST_F(FileTransformTest, SourceThatChangesDuringTheRunFailsIt)
{
    const std::string plain = PatternBytes(3 * FileTransform::CHUNK_SIZE + 100);
    struct Case {
        const char* name;
        bool decrypt;
        bool duringRun; // after the first chunk instead of between Begin and Run
        std::uint64_t newLength;
    };
    const Case cases[] = {
        {"truncated before the run", false, false, 1000},
        {"truncated to nothing", true, false, 0},
        {"truncated after the first chunk", false, true, FileTransform::CHUNK_SIZE + 5},
        {"zlt truncated after the first chunk", true, true, 2 * FileTransform::CHUNK_SIZE},
        {"grown before the run", false, false, plain.size() + 1},
        {"zlt grown during the run", true, true, plain.size() + HEADER_LENGTH + 4096},
    };
    for (const Case& c : cases) {
        TempDir scratch;
        WriteFile(scratch / "quelle.bin", plain);
        std::string source = scratch / "quelle.bin";
        if (c.decrypt) {
            ASSERT_TRUE(TransformFile(source, scratch / "quelle.zlt", kKey).ok());
            fs::remove(source);
            source = scratch / "quelle.zlt";
        }
        WriteFile(scratch / "ziel.out", "vorher");
        const std::string before = scratch.listing();
        FileTransform transform;
        ASSERT_TRUE(transform.Begin(source, scratch / "ziel.out", SchluesselTest(kKey)).ok()) << c.name;
        const auto change = [&] { fs::resize_file(source, c.newLength); };
        if (!c.duringRun) {
            change();
        }
        bool changed = false;
        const TransformStatus status = transform.Run(KeyGen(kKey), Watching([&](std::uint64_t, std::uint64_t) {
                                                         if (c.duringRun && !changed) {
                                                             change();
                                                             changed = true;
                                                         }
                                                         return true;
                                                     }));
        EXPECT_EQ(status.error, TransformError::SourceChanged) << c.name;
        EXPECT_EQ(ReadFile(scratch / "ziel.out"), "vorher") << c.name;
        EXPECT_EQ(scratch.listing(), before) << c.name;
    }
}

// The real file system, except that the source is swapped for a pipe
// between the check of its kind and its opening.
class PipeSwappingFileSystem final : public PosixFileSystem {
public:
    explicit PipeSwappingFileSystem(std::string source) : source_(std::move(source)) {}

    bool SameFile(const std::string& a, const std::string& b) override
    {
        const bool same = PosixFileSystem::SameFile(a, b);
        fs::remove(source_);
        EXPECT_EQ(::mkfifo(source_.c_str(), 0600), 0);
        return same;
    }

private:
    std::string source_;
};

TEST_F(FileTransformTest, SourceSwappedForAPipeIsRefusedWithoutWaiting)
{
    for (const char* name : {"brief.txt", "brief.zlt"}) {
        const std::string source = dir / name;
        WriteFile(source, "txt" + FormatCheckValue(SchluesselTest(kKey)) + "Inhalt");
        PipeSwappingFileSystem swapping(source);
        auto begun = std::async(std::launch::async, [&] {
            FileTransform transform(swapping);
            return transform.Begin(source, dir / "ziel.out", SchluesselTest(kKey));
        });
        if (begun.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Give the waiting open a writer, so that the test can end.
            const int writer = ::open(source.c_str(), O_RDWR);
            begun.wait();
            ::close(writer);
            FAIL() << name << ": opening the pipe waited for a writer";
        }
        EXPECT_EQ(begun.get().error, TransformError::SourceNotRegular) << name;
        EXPECT_FALSE(fs::exists(dir / "ziel.out"));
        fs::remove(source);
    }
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
         "Die Quelldatei „/q/a.txt“ wurde nicht gefunden, weil es die Datei oder einen Ordner ihres Pfades nicht "
         "gibt. Prüfen Sie Namen und Ordner der Datei."},
        {{TransformError::TargetNotWritable, EACCES},
         "Die Zieldatei „/z/a.zlt“ kann nicht angelegt werden, weil der Zugriff verweigert wurde. Prüfen Sie, ob es "
         "den Ordner gibt und ob Sie darin schreiben dürfen."},
        {{TransformError::WriteFailed, ENOSPC},
         "Die Zieldatei „/z/a.zlt“ konnte nicht vollständig geschrieben werden, weil auf dem Datenträger kein Platz "
         "mehr ist. Es wurde keine Zieldatei angelegt; eine vorhandene Datei blieb unverändert."},
        {{TransformError::CommitFailed, ENOTEMPTY},
         "Die Zieldatei „/z/a.zlt“ konnte nicht gespeichert werden, weil der Ordner nicht leer ist. Es wurde keine "
         "Zieldatei angelegt; eine vorhandene Datei blieb unverändert."},
        {{TransformError::NotZltFile, 0},
         "Die Datei „/q/a.txt“ ist keine gültige zlt-Datei. Entschlüsseln lassen sich nur Dateien, die Zeltra "
         "verschlüsselt hat."},
        {{TransformError::TargetNotRegular, 0},
         "Die Zieldatei „/z/a.zlt“ ist keine gewöhnliche Datei und wird nicht ersetzt. Wählen Sie eine andere "
         "Zieldatei."},
        {{TransformError::SourceChanged, 0},
         "Die Quelldatei „/q/a.txt“ wurde während der Schlüsselung verändert. Es wurde keine Zieldatei angelegt; "
         "eine vorhandene Datei blieb unverändert. Starten Sie die Schlüsselung erneut, wenn die Datei fertig ist."},
        {{TransformError::FolderSyncFailed, EIO},
         "Die Zieldatei „/z/a.zlt“ wurde gespeichert, aber ihr Ordner konnte nicht sicher auf den Datenträger "
         "geschrieben werden, weil beim Lesen oder Schreiben des Datenträgers ein Fehler auftrat."},
        {{TransformError::NotReplaced, 0}, "Die Datei „/z/a.zlt“ existiert bereits und wurde nicht ersetzt."},
        {{TransformError::SourceUnreadable, 9999},
         "Die Quelldatei „/q/a.txt“ kann nicht gelesen werden, weil der Systemfehler Nr. 9999 auftrat."},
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
                                         // The last chunk of the decryption: written while nothing
                                         // is left to read.
                                         FaultCase{Step::Write, 4, TransformError::WriteFailed},
                                         FaultCase{Step::Sync, 1, TransformError::WriteFailed},
                                         FaultCase{Step::NameTemporary, 1, TransformError::CommitFailed},
                                         FaultCase{Step::CloseWritten, 1, TransformError::WriteFailed},
                                         FaultCase{Step::Rename, 1, TransformError::CommitFailed}),
                       ::testing::Bool()));

// A folder entry that cannot be synced after the rename: the result is in
// place, but the run says that it may not survive a power cut.
TEST(FileTransformFolderSyncTest, FailureIsReportedWithTheResultInPlace)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Geheimer Brief");
    WriteFile(dir / "brief.zlt", "vorher");
    FailingFileSystem failing(Step::SyncFolder, 1, EIO);
    const TransformStatus status = TransformFile(dir / "brief.txt", dir / "brief.zlt", kKey, {}, failing);
    EXPECT_EQ(status.error, TransformError::FolderSyncFailed);
    EXPECT_EQ(status.systemError, EIO);
    EXPECT_EQ(fs::file_size(dir / "brief.zlt"), 14 + HEADER_LENGTH);
    EXPECT_EQ(dir.listing(), "brief.txt brief.zlt");
}

// FAT, exFAT and NTFS refuse "?" and its kind in a name, and Linux reports
// that as a missing file (ENOENT) or an invalid argument (EINVAL) while the
// folder is right there: the run says that the medium refuses the name. The
// same error for a name without such a character, or in a folder that has
// gone meanwhile, is what it says.
TEST(FileTransformNameRefusedTest, ARefusedNameIsToldFromAMissingFolder)
{
    struct Case {
        const char* name;
        std::string target; // in the folder "aus"
        int error;
        bool folderGone;
        TransformError expected;
    };
    const Case cases[] = {
        {"question mark", "x.a?b", ENOENT, false, TransformError::TargetNameNotAllowed},
        {"colon, invalid argument", "12:30.txt", EINVAL, false, TransformError::TargetNameNotAllowed},
        {"backslash", "a\\b.txt", ENOENT, false, TransformError::TargetNameNotAllowed},
        {"allowed name", "x.txt", ENOENT, false, TransformError::CommitFailed},
        {"other error", "x.a?b", EACCES, false, TransformError::CommitFailed},
        {"folder gone", "x.a?b", ENOENT, true, TransformError::CommitFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "quelle.txt", "Inhalt");
        fs::create_directory(dir / "aus");
        FailingFileSystem failing(Step::Rename, 1, c.error);
        if (c.folderGone) {
            failing.Before(Step::Rename, [&] { fs::remove_all(dir / "aus"); });
        }
        const TransformStatus status = TransformFile(dir / "quelle.txt", dir / ("aus/" + c.target), kKey, {}, failing);
        EXPECT_EQ(status.error, c.expected);
        EXPECT_EQ(status.systemError, c.error);
        EXPECT_EQ(dir.listing(), c.folderGone ? "quelle.txt" : "aus quelle.txt");
        if (!c.folderGone) {
            EXPECT_TRUE(fs::is_empty(dir / "aus"));
        }
    }
}

// A descriptor open for writing on path, closed when it goes.
class TargetDescriptor {
public:
    explicit TargetDescriptor(const std::string& path) : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644))
    {
    }
    ~TargetDescriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    TargetDescriptor(const TargetDescriptor&) = delete;
    TargetDescriptor& operator=(const TargetDescriptor&) = delete;

    TransformEnd end() const { return TransformEnd::Descriptor(fd_); }

private:
    int fd_;
};

TransformSettings ReadOnTwoThreads()
{
    TransformSettings settings;
    settings.readOnTwoThreads = true;
    return settings;
}

// A run that names no result, and one that writes to a descriptor, leave
// the fingerprints as they were.
TEST_F(FileTransformTest, FingerprintsOnlyOfAResultWithAName)
{
    WriteFile(dir / "a.bin", PatternBytes(3 * FileTransform::CHUNK_SIZE));
    ASSERT_TRUE(TransformFile(dir / "a.bin", dir / "a.zlt", kKey).ok());
    RunFingerprints fingerprints;
    fingerprints.extensionField = "vor";
    TransformSettings settings;
    settings.fingerprints = &fingerprints;
    const auto untouched = [&fingerprints] {
        return fingerprints.extensionField == "vor" && fingerprints.source.identity == FileIdentity{} &&
               fingerprints.target.digest == Digest{};
    };
    const PreparedKey wrong = PrepareKey(MakeKey("ABCDEF", "000000", "anders"));
    EXPECT_EQ(
        TransformEnds(TransformEnd::Path(dir / "a.zlt"), TransformEnd::Path(dir / "b.bin"), wrong, {}, settings).error,
        TransformError::WrongKey);
    EXPECT_TRUE(untouched());
    EXPECT_EQ(
        TransformEnds(TransformEnd::Path(dir / "a.zlt"), TransformEnd::Path(dir / "b.bin"), PrepareKey(kKey),
                      Watching([](std::uint64_t done, std::uint64_t) { return done < FileTransform::CHUNK_SIZE; }),
                      settings)
            .error,
        TransformError::Interrupted);
    EXPECT_TRUE(untouched());
    {
        const TargetDescriptor out(dir / "c.bin");
        EXPECT_TRUE(TransformEnds(TransformEnd::Path(dir / "a.zlt"), out.end(), PrepareKey(kKey), {}, settings).ok());
    }
    EXPECT_TRUE(untouched());
    EXPECT_EQ(dir.listing(), "a.bin a.zlt c.bin");
}

// The source read on two threads, as zeltra-cli asks for when it writes to
// standard output: the same bytes as on one, in both directions, for
// payloads around the chunk boundaries.
TEST_F(FileTransformTest, ReadOnTwoThreadsGivesTheSameBytes)
{
    constexpr std::size_t kChunk = FileTransform::CHUNK_SIZE;
    const PreparedKey key = PrepareKey(kKey);
    for (const std::size_t size : {kChunk + 1, 2 * kChunk, 3 * kChunk + 7, 5 * kChunk - 1}) {
        SCOPED_TRACE(size);
        const std::string plain = PatternBytes(size, static_cast<unsigned>(size));
        WriteFile(dir / "a.bin", plain);
        ASSERT_TRUE(TransformFile(dir / "a.bin", dir / "one.zlt", kKey).ok());
        {
            const TargetDescriptor two(dir / "two.zlt");
            ASSERT_TRUE(TransformEnds(TransformEnd::Path(dir / "a.bin"), two.end(), key, {}, ReadOnTwoThreads()).ok());
        }
        EXPECT_TRUE(ReadFile(dir / "two.zlt") == ReadFile(dir / "one.zlt"));
        {
            const TargetDescriptor back(dir / "b.bin");
            TransformSettings decrypting = ReadOnTwoThreads();
            decrypting.direction = Direction::Decrypt;
            ASSERT_TRUE(TransformEnds(TransformEnd::Path(dir / "two.zlt"), back.end(), key, {}, decrypting).ok());
        }
        EXPECT_TRUE(ReadFile(dir / "b.bin") == plain);
        EXPECT_EQ(dir.listing(), "a.bin b.bin one.zlt two.zlt");
        for (const char* name : {"a.bin", "b.bin", "one.zlt", "two.zlt"}) {
            fs::remove(dir / name);
        }
    }
}

// With two threads the observer still hears only on the calling thread,
// with growing counts that end at the payload length.
TEST_F(FileTransformTest, ReadOnTwoThreadsReportsOnTheCallingThread)
{
    const std::size_t size = 9 * FileTransform::CHUNK_SIZE + 3;
    WriteFile(dir / "a.bin", PatternBytes(size));
    std::vector<std::uint64_t> done;
    bool elsewhere = false;
    const std::thread::id caller = std::this_thread::get_id();
    TransformObserver observer;
    observer.progress = [&](std::uint64_t bytes, std::uint64_t total) {
        elsewhere = elsewhere || std::this_thread::get_id() != caller || total != size;
        done.push_back(bytes);
    };
    observer.stop = [&] {
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
        return false;
    };
    const TargetDescriptor target(dir / "a.zlt");
    ASSERT_TRUE(
        TransformEnds(TransformEnd::Path(dir / "a.bin"), target.end(), PrepareKey(kKey), observer, ReadOnTwoThreads())
            .ok());
    EXPECT_FALSE(elsewhere);
    ASSERT_FALSE(done.empty());
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.back(), size);
}

// The real file system, except that the source's reads at a place, the
// writes, or what lies behind the payload go wrong as chosen. Counted from
// either thread.
class TwoThreadFaults final : public PosixFileSystem {
public:
    std::error_code ReadAt(std::FILE* file, std::uint64_t offset, unsigned char* buffer, std::size_t n,
                           std::size_t& got) override
    {
        const int call = ++readAts;
        if (call == failingRead) {
            return test::Errno(EIO);
        }
        const std::error_code e = PosixFileSystem::ReadAt(file, offset, buffer, n, got);
        if (call == shortRead && got > 0) {
            --got;
        }
        if (grown && n == 1 && got == 0) {
            buffer[0] = 'x';
            got = 1;
        }
        return e;
    }

    std::error_code Write(std::FILE* file, const unsigned char* data, std::size_t n) override
    {
        return ++writes == failingWrite ? test::Errno(ENOSPC) : PosixFileSystem::Write(file, data, n);
    }

    std::atomic<int> readAts{0};
    std::atomic<int> writes{0};
    int failingRead = 0;
    int shortRead = 0;
    int failingWrite = 0;
    bool grown = false;
};

// A failure on either thread fails the run with its reason, and nothing is
// left behind but what was written to the descriptor.
TEST_F(FileTransformTest, ReadOnTwoThreadsFailsWithItsReason)
{
    struct Case {
        const char* name;
        void (*arrange)(TwoThreadFaults&);
        TransformError error;
        int systemError;
    };
    const Case cases[] = {
        {"third read fails", [](TwoThreadFaults& f) { f.failingRead = 3; }, TransformError::SourceUnreadable, EIO},
        {"second read short", [](TwoThreadFaults& f) { f.shortRead = 2; }, TransformError::SourceChanged, 0},
        // The header is the first write of an encryption.
        {"fourth write fails", [](TwoThreadFaults& f) { f.failingWrite = 4; }, TransformError::WriteFailed, ENOSPC},
        {"source grew", [](TwoThreadFaults& f) { f.grown = true; }, TransformError::SourceChanged, 0},
    };
    WriteFile(dir / "a.bin", PatternBytes(6 * FileTransform::CHUNK_SIZE + 5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoThreadFaults faults;
        c.arrange(faults);
        const TargetDescriptor target(dir / "a.zlt");
        const TransformStatus status = TransformEnds(TransformEnd::Path(dir / "a.bin"), target.end(), PrepareKey(kKey),
                                                     {}, ReadOnTwoThreads(), faults);
        EXPECT_EQ(status.error, c.error);
        EXPECT_EQ(status.systemError, c.systemError);
        EXPECT_GT(faults.readAts.load(), 0);
        EXPECT_EQ(dir.listing(), "a.bin a.zlt");
    }
    // Stopped by the observer after its first report: the stop is heard, and
    // what reached the descriptor is the start of the whole result (how much
    // depends on how far the second thread got meanwhile).
    {
        const TargetDescriptor target(dir / "a.zlt");
        const TransformStatus stopped =
            TransformEnds(TransformEnd::Path(dir / "a.bin"), target.end(), PrepareKey(kKey),
                          Watching([](std::uint64_t, std::uint64_t) { return false; }), ReadOnTwoThreads());
        EXPECT_EQ(stopped.error, TransformError::Interrupted);
    }
    ASSERT_TRUE(TransformFile(dir / "a.bin", dir / "ganz.zlt", kKey).ok());
    const std::string whole = ReadFile(dir / "ganz.zlt");
    const std::string written = ReadFile(dir / "a.zlt");
    EXPECT_TRUE(written.size() <= whole.size() && whole.compare(0, written.size(), written) == 0);
    EXPECT_EQ(dir.listing(), "a.bin a.zlt ganz.zlt");
}

// ---------------------------------------------------------------------------
// The bytes of a result not yet on the disk, and the progress told.

// The real file system that records, as it happens, the bytes written and
// the waits for the disk (their ranges), and at each write how far the
// payload written was ahead of the bytes waited for. With a slow disk each wait
// takes a moment, so that the reading side runs ahead of the disk.
class WriteBackWatch final : public PosixFileSystem {
public:
    explicit WriteBackWatch(bool slowDisk) : slowDisk_(slowDisk) {}

    std::error_code Write(std::FILE* file, const unsigned char* data, std::size_t n) override
    {
        const std::error_code e = PosixFileSystem::Write(file, data, n);
        const std::lock_guard<std::mutex> lock(mutex_);
        written_ += n;
        if (written_ > headerBytes_ + awaited_) {
            aheadMost_ = std::max(aheadMost_, written_ - headerBytes_ - awaited_);
        }
        return e;
    }

    std::error_code AwaitWriteBack(std::FILE* file, std::uint64_t offset, std::uint64_t length) override
    {
        if (slowDisk_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        const std::error_code e = PosixFileSystem::AwaitWriteBack(file, offset, length);
        const std::lock_guard<std::mutex> lock(mutex_);
        if (firstOffset_ < 0) {
            firstOffset_ = static_cast<std::int64_t>(offset);
        }
        contiguous_ = contiguous_ && offset == static_cast<std::uint64_t>(firstOffset_) + awaited_;
        awaited_ += length;
        return e;
    }

    std::error_code Sync(std::FILE* file) override
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++syncs_;
        return PosixFileSystem::Sync(file);
    }

    // The header is written before the payload, outside the bounded part.
    void ExpectHeader(std::uint64_t bytes) { headerBytes_ = bytes; }
    std::uint64_t Awaited()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return awaited_;
    }
    std::uint64_t AheadMost()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return aheadMost_;
    }
    std::int64_t FirstOffset() const { return firstOffset_; }
    bool Contiguous() const { return contiguous_; }
    int Syncs() const { return syncs_; }

private:
    bool slowDisk_;
    std::mutex mutex_;
    std::uint64_t headerBytes_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t awaited_ = 0;
    std::uint64_t aheadMost_ = 0;
    std::int64_t firstOffset_ = -1;
    bool contiguous_ = true;
    int syncs_ = 0;
};

// A result file: never more than the bound and a chunk written and not
// waited for; the waits cover the payload from its place in the file on,
// in order; the progress never runs further ahead of what was waited for
// than the bound and the writer's buffers, counts up, and ends at the
// payload once all is written.
// Standard output waits for no disk and is told as it is written.
TEST_F(FileTransformTest, UnsyncedBytesStayBoundedAndProgressFollowsTheDisk)
{
    constexpr std::uint64_t kLimit = FileTransform::UNSYNCED_LIMIT;
    const std::size_t size = 2 * kLimit + 3 * FileTransform::CHUNK_SIZE + 5;
    const std::string plain = PatternBytes(size);
    WriteFile(dir / "a.bin", plain);
    for (const bool slowDisk : {false, true}) {
        for (const bool encrypt : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << (slowDisk ? "slow disk, " : "fast disk, ") << (encrypt ? "encrypting" : "decrypting"));
            if (!encrypt) {
                ASSERT_TRUE(TransformFile(dir / "a.bin", dir / "a.zlt", kKey).ok());
            }
            fs::remove(dir / "b.bin");
            const std::string source = encrypt ? dir / "a.bin" : dir / "a.zlt";
            const std::string target = encrypt ? dir / "b.zlt" : dir / "b.bin";
            fs::remove(target);
            WriteBackWatch files(slowDisk);
            files.ExpectHeader(encrypt ? HEADER_LENGTH : 0);
            std::vector<std::uint64_t> told;
            bool ahead = false;
            TransformObserver observer;
            observer.progress = [&](std::uint64_t done, std::uint64_t total) {
                ahead = ahead || done > files.Awaited() + FileTransform::PROGRESS_LEAD || total != size;
                told.push_back(done);
            };
            ASSERT_TRUE(TransformFile(source, target, kKey, observer, files).ok());
            EXPECT_FALSE(ahead);
            EXPECT_LE(files.AheadMost(), kLimit + FileTransform::CHUNK_SIZE);
            EXPECT_GE(files.Awaited(), size - kLimit - FileTransform::CHUNK_SIZE);
            EXPECT_EQ(files.FirstOffset(), encrypt ? static_cast<std::int64_t>(HEADER_LENGTH) : 0);
            EXPECT_TRUE(files.Contiguous());
            EXPECT_EQ(files.Syncs(), 1);
            ASSERT_FALSE(told.empty());
            EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
            EXPECT_EQ(told.back(), size);
            if (!encrypt) {
                EXPECT_TRUE(ReadFile(target) == plain);
            }
        }
    }
    for (const bool twoThreads : {false, true}) {
        SCOPED_TRACE(twoThreads ? "standard output, two threads" : "standard output");
        WriteBackWatch files(false);
        std::uint64_t last = 0;
        TransformObserver observer;
        observer.progress = [&](std::uint64_t done, std::uint64_t) { last = done; };
        const TargetDescriptor out(dir / "aus.zlt");
        ASSERT_TRUE(TransformEnds(TransformEnd::Path(dir / "a.bin"), out.end(), PrepareKey(kKey), observer,
                                  twoThreads ? ReadOnTwoThreads() : TransformSettings{}, files)
                        .ok());
        EXPECT_EQ(files.Awaited(), 0U);
        EXPECT_EQ(last, size);
    }
}

} // namespace
} // namespace zeltra
