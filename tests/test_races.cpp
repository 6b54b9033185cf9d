// SPDX-License-Identifier: GPL-3.0-or-later
// The world changing while a run works: the file system seam widens the run
// at a chosen step (right before the final sync, right before the naming)
// and changes things there. A file appears under the target name, two runs
// race for one name, the consented file is replaced, the folder is swapped
// for a link, the source is edited, a stop comes, a run is killed and leaves
// its temporary file, standard output stalls.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "failing_file_system.h"
#include "format/zlt_format.h"
#include "io/interruption.h"
#include "key/check_value.h"
#include "known_answers.h"
#include "temp_dir.h"
#include "transform/file_transform.h"
#include "transform/target_folders.h"

namespace zeltra {
namespace {

using test::FailingFileSystem;
using test::MakeKey;
using test::PatternBytes;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;
using Step = FailingFileSystem::Step;
namespace fs = std::filesystem;

const KeySetting kKey = MakeKey("RAVOLK", "000000", "LmKgngtXwjjFxXze");
const std::string kPlain = PatternBytes(2 * FileTransform::CHUNK_SIZE + 77, 5);
const std::string kAppeared = "Ein Brief, gespeichert während des Laufs.";

// The zlt file of kPlain from a source named brief.txt.
std::string ExpectedZlt()
{
    static const std::string expected = [] {
        TempDir scratch;
        WriteFile(scratch / "brief.txt", kPlain);
        EXPECT_TRUE(TransformFile(scratch / "brief.txt", scratch / "brief.zlt", kKey).ok());
        return ReadFile(scratch / "brief.zlt");
    }();
    return expected;
}

// The roads by which a result gets its name, as its file system allows:
// a file without a name linked to it; a named temporary file renamed
// without replacing; where that rename is missing (exFAT through FUSE,
// network file systems), a second link and the temporary name removed;
// where links are missing too, a look right before a plain rename.
enum class Road { Unnamed, RenameWithoutReplacing, SecondLink, LookThenRename };
const Road kRoads[] = {Road::Unnamed, Road::RenameWithoutReplacing, Road::SecondLink, Road::LookThenRename};

// The file layer of a run that takes road.
struct Files {
    explicit Files(Road road)
    {
        using Feature = FailingFileSystem::Feature;
        const Feature lacking[] = {Feature::UnnamedFiles, Feature::RenameWithoutReplacing, Feature::SecondLink};
        for (int i = 0; i < static_cast<int>(road); ++i) {
            layer.Lacks(lacking[i]);
        }
    }
    FailingFileSystem layer;
};

const char* Kind(Road road)
{
    switch (road) {
    case Road::Unnamed: return "unnamed temporary file";
    case Road::RenameWithoutReplacing: return "named temporary file";
    case Road::SecondLink: return "named temporary file, no renameat2";
    case Road::LookThenRename: return "named temporary file, no renameat2, no links";
    }
    return "";
}

// Records the questions and gives the answers in turn (then no).
struct Questions {
    std::vector<bool> answers;
    std::vector<std::string> asked;

    ConfirmReplaceFn Fn()
    {
        return [this](const std::string& target) {
            const bool yes = asked.size() < answers.size() && answers[asked.size()];
            asked.push_back(target);
            return yes;
        };
    }
};

TransformObserver Asking(Questions& questions)
{
    TransformObserver observer;
    observer.confirmReplace = questions.Fn();
    return observer;
}

// Sets a file's modification time to a fixed day long past, so that any
// later write moves it, however coarse the file system's clock.
void SetOldTime(const std::string& path, int day = 1)
{
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * (1000 + day)));
}

// ---------------------------------------------------------------------------
// A target that did not exist at Begin

// A file saved under the target name during the run, right before the final
// sync or right before the naming: the question comes then; a no keeps that
// file and leaves nothing else; a yes replaces it; without a question (as
// --ersetzen) it is replaced.
TEST(TargetAppearingTest, IsOfferedWhenTheResultIsNamed)
{
    struct Case {
        const char* name;
        Step when;
        std::optional<bool> answer; // none: no question, whatever is there is replaced
    };
    const Case cases[] = {
        {"before the final sync, Nein", Step::Sync, false},
        {"before the final sync, Ja", Step::Sync, true},
        {"before the naming, Nein", Step::Rename, false},
        {"before the naming, Ja", Step::Rename, true},
        {"before the naming, replace whatever is there", Step::Rename, std::nullopt},
    };
    for (const Road road : kRoads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + Kind(road));
            TempDir dir;
            WriteFile(dir / "brief.txt", kPlain);
            Files files(road);
            files.layer.Before(c.when, [&] { WriteFile(dir / "brief.zlt", kAppeared); });
            Questions questions{{c.answer.value_or(false)}, {}};
            const TransformObserver observer = c.answer ? Asking(questions) : TransformObserver{};

            const TransformStatus status =
                TransformFile(dir / "brief.txt", dir / "brief.zlt", kKey, observer, files.layer);

            EXPECT_EQ(dir.listing(), "brief.txt brief.zlt");
            if (c.answer.value_or(true)) {
                EXPECT_TRUE(status.ok()) << static_cast<int>(status.error);
                EXPECT_TRUE(ReadFile(dir / "brief.zlt") == ExpectedZlt());
            } else {
                EXPECT_EQ(status.error, TransformError::NotReplaced);
                EXPECT_EQ(ReadFile(dir / "brief.zlt"), kAppeared);
            }
            EXPECT_EQ(questions.asked,
                      c.answer ? std::vector<std::string>{dir / "brief.zlt"} : std::vector<std::string>{});
        }
    }
}

// Two runs begin while the target is missing; the first names its result,
// the second finds it at its naming and asks: a no keeps the first result.
TEST(TargetAppearingTest, TwoRunsRacingForOneName)
{
    for (const Road road : kRoads) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(Kind(road)) + (yes ? ", Ja" : ", Nein"));
            TempDir dir;
            WriteFile(dir / "bericht.2023.txt", "2023");
            WriteFile(dir / "bericht.2024.txt", "2024");
            Files firstFiles(road);
            Files secondFiles(road);
            Questions firstQuestions;
            Questions secondQuestions{{yes}, {}};
            FileTransform first(firstFiles.layer);
            FileTransform second(secondFiles.layer);
            ASSERT_TRUE(
                first.Begin(dir / "bericht.2023.txt", dir / "bericht.zlt", SchluesselTest(kKey), firstQuestions.Fn())
                    .ok());
            ASSERT_TRUE(
                second.Begin(dir / "bericht.2024.txt", dir / "bericht.zlt", SchluesselTest(kKey), secondQuestions.Fn())
                    .ok());

            ASSERT_TRUE(first.Run(KeyGen(kKey)).ok());
            const std::string firstResult = ReadFile(dir / "bericht.zlt");
            const TransformStatus status = second.Run(KeyGen(kKey));

            EXPECT_TRUE(firstQuestions.asked.empty());
            EXPECT_EQ(secondQuestions.asked, std::vector<std::string>{dir / "bericht.zlt"});
            EXPECT_EQ(dir.listing(), "bericht.2023.txt bericht.2024.txt bericht.zlt");
            if (yes) {
                EXPECT_TRUE(status.ok());
                EXPECT_EQ(ReadFile(dir / "bericht.zlt").substr(HEADER_LENGTH).size(), 4U);
                EXPECT_NE(ReadFile(dir / "bericht.zlt"), firstResult);
            } else {
                EXPECT_EQ(status.error, TransformError::NotReplaced);
                EXPECT_EQ(ReadFile(dir / "bericht.zlt"), firstResult);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// A target that existed at Begin and was agreed to be replaced

// The consent holds for the file it was given for: replaced by another file,
// or edited in place, it is asked about again; a no keeps it. Untouched, it
// is asked about once; gone, the result takes the free name.
TEST(ConsentTest, HoldsOnlyForTheFileAgreedTo)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> change;
        bool askedAgain;
    };
    const Case cases[] = {
        {"replaced by another file",
         [](const std::string& target) {
             WriteFile(target + ".neu", "Ein anderer Brief");
             fs::rename(target + ".neu", target);
         },
         true},
        {"edited in place, same length", [](const std::string& target) { WriteFile(target, "Ein anderer Brief"); },
         true},
        {"only its time", [](const std::string& target) { SetOldTime(target, 2); }, true},
        {"untouched", [](const std::string&) {}, false},
        {"gone", [](const std::string& target) { fs::remove(target); }, false},
    };
    for (const Road road : kRoads) {
        for (const Step when : {Step::Sync, Step::NameTemporary}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (when == Step::Sync ? ", before the sync, " : ", before naming, ") +
                             Kind(road));
                TempDir dir;
                WriteFile(dir / "brief.txt", kPlain);
                WriteFile(dir / "brief.zlt", "Ein alter Brief");
                SetOldTime(dir / "brief.zlt");
                const std::string target = dir / "brief.zlt";
                Files files(road);
                files.layer.Before(when, [&] { c.change(target); });
                Questions questions{{true, false}, {}};

                const TransformStatus status =
                    TransformFile(dir / "brief.txt", target, kKey, Asking(questions), files.layer);

                EXPECT_EQ(questions.asked.size(), c.askedAgain ? 2U : 1U);
                EXPECT_EQ(dir.listing(), "brief.txt brief.zlt");
                if (c.askedAgain) {
                    EXPECT_EQ(status.error, TransformError::NotReplaced);
                    EXPECT_NE(ReadFile(target), ExpectedZlt());
                } else {
                    EXPECT_TRUE(status.ok());
                    EXPECT_TRUE(ReadFile(target) == ExpectedZlt());
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The target's folder swapped for a link during the run

// The result goes into the folder that was named when the run began, now
// under another name; the folder the link leads to gets nothing, neither a
// new file nor a replaced one.
TEST(FolderSwapTest, TheFolderALinkLeadsToGetsNothing)
{
    for (const bool existing : {false, true}) {
        for (const Step when : {Step::Sync, Step::Rename}) {
            for (const Road road : kRoads) {
                SCOPED_TRACE(std::string(existing ? "replacing" : "new target") +
                             (when == Step::Sync ? ", swapped before the sync, " : ", swapped before the naming, ") +
                             Kind(road));
                TempDir dir;
                fs::create_directory(dir / "ordner");
                fs::create_directory(dir / "geschuetzt");
                WriteFile(dir / "geschuetzt/brief.zlt", "gehört einem anderen");
                WriteFile(dir / "brief.txt", kPlain);
                if (existing) {
                    WriteFile(dir / "ordner/brief.zlt", "alt");
                }
                Files files(road);
                files.layer.Before(when, [&] {
                    fs::rename(dir / "ordner", dir / "ordner.alt");
                    fs::create_directory_symlink(dir / "geschuetzt", dir / "ordner");
                });
                Questions questions{{true}, {}};

                const TransformStatus status =
                    TransformFile(dir / "brief.txt", dir / "ordner/brief.zlt", kKey, Asking(questions), files.layer);

                EXPECT_TRUE(status.ok()) << static_cast<int>(status.error);
                EXPECT_EQ(ReadFile(dir / "geschuetzt/brief.zlt"), "gehört einem anderen");
                EXPECT_EQ(TempDir::ListingOf(dir / "geschuetzt"), "brief.zlt");
                EXPECT_TRUE(ReadFile(dir / "ordner.alt/brief.zlt") == ExpectedZlt());
                EXPECT_EQ(TempDir::ListingOf(dir / "ordner.alt"), "brief.zlt");
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The source changed during the run

// A source edited in place (same length), replaced by another file, given
// another time or removed before the final sync fails the run: no target,
// an older file under the target name as it was.
TEST(SourceChangeTest, AnyChangeBeforeTheNamingFailsTheRun)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> change;
    };
    const Case cases[] = {
        {"edited in place, same length",
         [](const std::string& source) {
             std::string bytes = ReadFile(source);
             bytes[bytes.size() / 2] ^= 1;
             std::fstream(source, std::ios::in | std::ios::out | std::ios::binary)
                 .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
         }},
        {"replaced by a copy",
         [](const std::string& source) {
             fs::copy_file(source, source + ".kopie");
             fs::rename(source + ".kopie", source);
         }},
        {"only its time", [](const std::string& source) { SetOldTime(source, 2); }},
        {"removed", [](const std::string& source) { fs::remove(source); }},
    };
    for (const bool decrypt : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (decrypt ? ", decrypting" : ", encrypting"));
            TempDir dir;
            WriteFile(dir / "brief.txt", kPlain);
            const std::string source = decrypt ? dir / "brief.zlt" : dir / "brief.txt";
            const std::string target = decrypt ? dir / "ziel.txt" : dir / "brief.zlt";
            if (decrypt) {
                ASSERT_TRUE(TransformFile(dir / "brief.txt", source, kKey).ok());
            }
            WriteFile(target, "vorher");
            SetOldTime(source);
            const std::string before = dir.listing();
            FailingFileSystem files;
            files.Before(Step::Sync, [&] { c.change(source); });

            const TransformStatus status = TransformFile(source, target, kKey, {}, files);

            EXPECT_EQ(status.error, TransformError::SourceChanged);
            EXPECT_EQ(ReadFile(target), "vorher");
            if (fs::exists(source)) {
                EXPECT_EQ(dir.listing(), before);
            }
        }
    }
}

// Written to standard output, the bytes are out already; the run still
// fails, so that whoever reads them learns that they are mixed.
TEST(SourceChangeTest, ReportedAfterStandardOutputToo)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", kPlain);
    SetOldTime(dir / "brief.txt");
    const int out = ::open((dir / "aus.zlt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(out, 0);
    FailingFileSystem files;
    files.Before(Step::CloseWritten, [&] { WriteFile(dir / "brief.txt", PatternBytes(kPlain.size(), 9)); });
    const TransformStatus status = TransformEnds(TransformEnd::Path(dir / "brief.txt"), TransformEnd::Descriptor(out),
                                                 PrepareKey(kKey), {}, {}, files);
    ::close(out);
    EXPECT_EQ(status.error, TransformError::SourceChanged);
}

// ---------------------------------------------------------------------------
// A stop that comes at the end of the run

// A stop asked for during the final sync (a signal, an end request) leaves
// no target; one that comes after the naming leaves the complete result.
// The window's look right before the naming is asked instead of stop where
// it is given.
TEST(StopTest, BeforeTheNamingNothingAfterItTheWholeResult)
{
    struct Case {
        const char* name;
        Step when;
        bool lookBeforeNaming;
        bool named;
    };
    const Case cases[] = {
        {"during the final sync", Step::Sync, false, false},
        {"during the final sync, looked for before the naming", Step::Sync, true, false},
        {"right before the rename", Step::Rename, false, true},
        {"after the naming", Step::SyncFolder, false, true},
    };
    for (const bool existing : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (existing ? ", replacing" : ", new target"));
            TempDir dir;
            WriteFile(dir / "brief.txt", kPlain);
            if (existing) {
                WriteFile(dir / "brief.zlt", "alt");
            }
            bool stopRequested = false;
            int looks = 0;
            FailingFileSystem files;
            files.Before(c.when, [&] { stopRequested = true; });
            TransformObserver observer;
            observer.stop = [&] { return !c.lookBeforeNaming && stopRequested; };
            if (c.lookBeforeNaming) {
                observer.beforeNaming = [&] {
                    ++looks;
                    return stopRequested;
                };
            }

            const TransformStatus status = TransformFile(dir / "brief.txt", dir / "brief.zlt", kKey, observer, files);

            EXPECT_EQ(looks, c.lookBeforeNaming ? 1 : 0);
            if (c.named) {
                EXPECT_TRUE(status.ok());
                EXPECT_TRUE(ReadFile(dir / "brief.zlt") == ExpectedZlt());
                EXPECT_EQ(dir.listing(), "brief.txt brief.zlt");
            } else {
                EXPECT_EQ(status.error, TransformError::Interrupted);
                EXPECT_EQ(dir.listing(), existing ? "brief.txt brief.zlt" : "brief.txt");
                if (existing) {
                    EXPECT_EQ(ReadFile(dir / "brief.zlt"), "alt");
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Standard input and output on one file, a pipe that stalls

// zeltra-cli -d - - < a.zlt >> a.zlt would append to what it reads: refused
// before a byte is written. Two files, or a pipe, are fine.
TEST(DescriptorTest, StandardInputAndOutputOnOneFileAreRefused)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", kPlain);
    ASSERT_TRUE(TransformFile(dir / "brief.txt", dir / "brief.zlt", kKey).ok());
    const std::string zlt = ReadFile(dir / "brief.zlt");
    const int in = ::open((dir / "brief.zlt").c_str(), O_RDONLY | O_CLOEXEC);
    const int same = ::open((dir / "brief.zlt").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const int other = ::open((dir / "aus.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(in, 0);
    ASSERT_GE(same, 0);
    ASSERT_GE(other, 0);
    TransformSettings decrypt;
    decrypt.direction = Direction::Decrypt;

    EXPECT_EQ(TransformEnds(TransformEnd::Descriptor(in), TransformEnd::Descriptor(same), PrepareKey(kKey), {}, decrypt)
                  .error,
              TransformError::SameFile);
    EXPECT_TRUE(ReadFile(dir / "brief.zlt") == zlt);
    EXPECT_TRUE(
        TransformEnds(TransformEnd::Descriptor(in), TransformEnd::Descriptor(other), PrepareKey(kKey), {}, decrypt)
            .ok());
    EXPECT_TRUE(ReadFile(dir / "aus.txt") == kPlain);
    for (const int fd : {in, same, other}) {
        ::close(fd);
    }
}

// Whether a pipe takes no more bytes: its write end is not writable.
bool PipeFull(int writeEnd)
{
    pollfd writable{writeEnd, POLLOUT, 0};
    return ::poll(&writable, 1, 0) == 0;
}

// A write to a pipe that nobody reads waits until an interruption is
// requested (as the signal handler of zeltra-cli does), on whichever thread
// it waits; then the run ends with EINTR.
TEST(DescriptorTest, AStalledPipeWaitsOnlyUntilAnInterruption)
{
    TempDir dir;
    WriteFile(dir / "gross.bin", PatternBytes(8 * FileTransform::CHUNK_SIZE + 3, 2));
    for (const bool twoThreads : {false, true}) {
        SCOPED_TRACE(twoThreads ? "chunks in turns" : "chunk writer");
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        ClearInterruption();
        TransformSettings settings;
        settings.readOnTwoThreads = twoThreads;
        auto run = std::async(std::launch::async, [&] {
            return TransformEnds(TransformEnd::Path(dir / "gross.bin"), TransformEnd::Descriptor(ends[1]),
                                 PrepareKey(kKey), {}, settings);
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!PipeFull(ends[1]) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(PipeFull(ends[1]));
        // The pipe stays full: the run waits now, however long.
        EXPECT_EQ(run.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

        RequestInterruption();
        const bool ended = run.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        if (!ended) {
            // Read on, so that the run can end and the test with it.
            ::close(::dup2(::open("/dev/null", O_RDONLY | O_CLOEXEC), ends[1]));
            std::vector<char> sink(1 << 16);
            while (::read(ends[0], sink.data(), sink.size()) > 0) {
            }
        }
        EXPECT_TRUE(ended) << "the write went on waiting";
        const TransformStatus status = run.get();
        EXPECT_EQ(status.error, TransformError::WriteFailed);
        EXPECT_EQ(status.systemError, EINTR);
        ClearInterruption();
        ::close(ends[0]);
        ::close(ends[1]);
    }
}

// ---------------------------------------------------------------------------
// Every road to the name

// However the file system lets the result get its name, no other name of it
// stays: after a new target and after a replaced one the folder holds the
// source and the result alone, and the result has no second link.
TEST(NamingRoadTest, LeavesNoHiddenName)
{
    for (const Road road : kRoads) {
        for (const bool replacing : {false, true}) {
            SCOPED_TRACE(std::string(Kind(road)) + (replacing ? ", replacing" : ", new target"));
            TempDir dir;
            WriteFile(dir / "brief.txt", kPlain);
            if (replacing) {
                WriteFile(dir / "brief.zlt", kAppeared);
            }
            Files files(road);

            const TransformStatus status = TransformFile(dir / "brief.txt", dir / "brief.zlt", kKey, {}, files.layer);

            ASSERT_TRUE(status.ok()) << static_cast<int>(status.error);
            EXPECT_EQ(dir.listing(), "brief.txt brief.zlt");
            EXPECT_TRUE(ReadFile(dir / "brief.zlt") == ExpectedZlt());
            struct stat st {};
            ASSERT_EQ(::lstat((dir / "brief.zlt").c_str(), &st), 0);
            EXPECT_EQ(st.st_nlink, 1U);
        }
    }
}

// ---------------------------------------------------------------------------
// Leftovers where the file system has no unnamed files

// The temporary files in a folder, as the file layer names them.
std::vector<std::string> TemporaryFiles(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name.size() == 20 && name.rfind(".zeltra-", 0) == 0 && name.substr(16) == ".tmp") {
            names.push_back(name);
        }
    }
    return names;
}

// A run killed after it wrote its named temporary file leaves it behind.
// The next run into that folder leaves it while it is young (its run may
// still be about to lock it) and removes it once it is old, before it makes
// its own temporary file; a file a live run holds locked stays, and so does
// anything that only looks like a temporary file.
TEST(LeftoversTest, KilledRunsFileGoesWithTheNextRunLiveAndYoungOnesStay)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", kPlain);
    const pid_t child = ::fork();
    if (child == 0) {
        FailingFileSystem files(Step::CreateUnnamedTemporary, 1, EOPNOTSUPP);
        files.Before(Step::Sync, [] { ::raise(SIGKILL); });
        TransformFile(dir / "brief.txt", dir / "brief.zlt", kKey, {}, files);
        ::_exit(0);
    }
    int waitStatus = 0;
    ASSERT_EQ(::waitpid(child, &waitStatus, 0), child);
    ASSERT_TRUE(WIFSIGNALED(waitStatus) && WTERMSIG(waitStatus) == SIGKILL);
    const std::vector<std::string> left = TemporaryFiles(dir);
    ASSERT_EQ(left.size(), 1U) << dir.listing();
    const std::uintmax_t leftBytes = fs::file_size(dir.path() / left.front());
    EXPECT_EQ(leftBytes, kPlain.size() + HEADER_LENGTH);

    // A live run's file, locked; names and kinds that are no leftovers.
    WriteFile(dir / ".zeltra-gesperrt.tmp", "lebt");
    const int live = ::open((dir / ".zeltra-gesperrt.tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    WriteFile(dir / ".zeltra-kurz.tmp", "x");
    WriteFile(dir / ".zeltra-GROSS123.tmp", "x");
    fs::create_directory(dir / ".zeltra-ordner00.tmp");
    fs::create_symlink(dir / "brief.txt", dir / ".zeltra-verweis0.tmp");
    const std::string others = ".zeltra-GROSS123.tmp .zeltra-gesperrt.tmp .zeltra-kurz.tmp .zeltra-ordner00.tmp "
                               ".zeltra-verweis0.tmp";

    std::vector<std::pair<std::size_t, std::uint64_t>> heard;
    TransformObserver observer;
    observer.leftoversRemoved = [&](std::size_t count, std::uint64_t bytes) { heard.emplace_back(count, bytes); };

    // Young: it stays.
    FailingFileSystem now;
    ASSERT_TRUE(TransformFile(dir / "brief.txt", dir / "jung.zlt", kKey, observer, now).ok());
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(fs::exists(dir.path() / left.front()));

    // Old: it goes, before the new temporary file is made.
    FailingFileSystem later(Step::CreateUnnamedTemporary, 1, EOPNOTSUPP);
    later.ShiftClock(LEFTOVER_AGE + std::chrono::seconds(50));
    bool goneBeforeWriting = false;
    later.Before(Step::CreateTemporary, [&] { goneBeforeWriting = !fs::exists(dir.path() / left.front()); });
    ASSERT_TRUE(TransformFile(dir / "brief.txt", dir / "alt.zlt", kKey, observer, later).ok());
    EXPECT_TRUE(goneBeforeWriting);
    EXPECT_EQ(heard, (std::vector<std::pair<std::size_t, std::uint64_t>>{{1, leftBytes}}));
    EXPECT_EQ(dir.listing(), others + " alt.zlt brief.txt jung.zlt");
    EXPECT_EQ(ReadFile(dir / ".zeltra-gesperrt.tmp"), "lebt");
    ::close(live);
}

// Whatever road the naming takes, a hidden name of the result is private
// at every step (0600), however open the result is to be: a kill between
// two steps leaves no copy that others may read. The result gets its mode
// only after it has its name.
TEST(NamingRoadTest, HiddenNameIsPrivateAtEveryStep)
{
    for (const Road road : kRoads) {
        for (const bool replacing : {false, true}) {
            SCOPED_TRACE(std::string(Kind(road)) + (replacing ? ", replacing" : ", new target"));
            TempDir dir;
            WriteFile(dir / "brief.txt", kPlain);
            ASSERT_EQ(::chmod((dir / "brief.txt").c_str(), 0644), 0);
            if (replacing) {
                WriteFile(dir / "brief.zlt", kAppeared);
                ASSERT_EQ(::chmod((dir / "brief.zlt").c_str(), 0644), 0);
            }
            Files files(road);
            std::vector<unsigned> hidden;
            const auto look = [&] {
                for (const auto& entry : fs::directory_iterator(dir.path())) {
                    if (entry.path().filename().string().rfind(".zeltra-", 0) == 0) {
                        struct stat st {};
                        EXPECT_EQ(::lstat(entry.path().c_str(), &st), 0);
                        hidden.push_back(st.st_mode & 07777U);
                    }
                }
            };
            for (const Step step : {Step::Sync, Step::CloseWritten, Step::Rename, Step::SetAttributes}) {
                files.layer.Before(step, look);
            }
            const TransformStatus status = TransformFile(dir / "brief.txt", dir / "brief.zlt", kKey, {}, files.layer);
            ASSERT_TRUE(status.ok()) << static_cast<int>(status.error);
            for (const unsigned mode : hidden) {
                EXPECT_EQ(mode, 0600U);
            }
            // A named temporary file, or the hidden name a replacement goes
            // through, was there to be looked at.
            EXPECT_EQ(hidden.empty(), road == Road::Unnamed && !replacing);
            struct stat result {};
            ASSERT_EQ(::lstat((dir / "brief.zlt").c_str(), &result), 0);
            EXPECT_EQ(result.st_mode & 07777U, 0644U & ~CurrentUmask());
        }
    }
}

// Without locks (a file system that keeps none) no run can tell a live
// run's file from a leftover: a file under the pattern stays, however old,
// and the run still gets its result.
TEST(LeftoversTest, WithoutLocksNothingIsTakenForALeftover)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", kPlain);
    WriteFile(dir / ".zeltra-abcdefgh.tmp", "alt");
    FailingFileSystem files;
    files.Lacks(FailingFileSystem::Feature::Locks);
    files.Lacks(FailingFileSystem::Feature::UnnamedFiles);
    files.ShiftClock(LEFTOVER_AGE + std::chrono::seconds(50));
    std::size_t removed = 0;
    TransformObserver observer;
    observer.leftoversRemoved = [&](std::size_t count, std::uint64_t) { removed += count; };

    ASSERT_TRUE(TransformFile(dir / "brief.txt", dir / "brief.zlt", kKey, observer, files).ok());

    EXPECT_EQ(removed, 0U);
    EXPECT_EQ(dir.listing(), ".zeltra-abcdefgh.tmp brief.txt brief.zlt");
    EXPECT_EQ(ReadFile(dir / ".zeltra-abcdefgh.tmp"), "alt");
}

// The cleaning takes only what a killed run of this user leaves: a file
// under the pattern that is the run's own source (someone rescued a killed
// run's plaintext and encrypts it again), a file the caller is yet to read,
// one with a second name, and one of another owner (in a sticky folder
// above all) all stay, silently, however old.
TEST(LeftoversTest, OnlyZeltrasOwnGo)
{
    struct Case {
        const char* name;
        bool asSource;
        bool kept;
        bool secondName;
        bool otherOwner; // needs root
    };
    const Case cases[] = {
        {"the run's own source", true, false, false, false},
        {"a source still to be read", false, true, false, false},
        {"a hard link under the pattern", false, false, true, false},
        {"another owner's file in a sticky folder", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otherOwner && ::geteuid() != 0) {
            GTEST_SKIP() << "giving a file another owner needs root";
        }
        TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
        const std::string pattern = dir / ".zeltra-abcdefgh.tmp";
        WriteFile(pattern, kPlain);
        if (c.secondName) {
            fs::create_hard_link(pattern, dir / "zweiter-name.txt");
        }
        if (c.otherOwner) {
            ASSERT_EQ(::chown(pattern.c_str(), 4242, 4242), 0);
        }
        WriteFile(dir / "brief.txt", kPlain);
        FailingFileSystem files;
        files.ShiftClock(LEFTOVER_AGE + std::chrono::seconds(50));
        TransformSettings settings;
        if (c.kept) {
            FileIdentity later;
            ASSERT_FALSE(files.Identify(pattern, later));
            settings.keep.push_back(later);
        }
        const std::string source = c.asSource ? pattern : dir / "brief.txt";
        const TransformStatus status = TransformEnds(TransformEnd::Path(source), TransformEnd::Path(dir / "neu.zlt"),
                                                     PrepareKey(kKey), {}, settings, files);
        EXPECT_TRUE(status.ok()) << static_cast<int>(status.error);
        EXPECT_EQ(ReadFile(pattern), kPlain);
    }
}

// ---------------------------------------------------------------------------
// A run of many files

// Every file is synced before it gets its name; each target folder once,
// when the caller says, after its files are named. Leftovers are looked
// for once per folder.
TEST(TargetFoldersTest, EachFolderSyncedOnceAfterItsFiles)
{
    TempDir dir;
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "b");
    WriteFile(dir / "brief.txt", "Ein Brief.");
    FailingFileSystem files;
    files.ShiftClock(LEFTOVER_AGE + std::chrono::seconds(50));
    TargetFolders folders(files);
    TransformSettings settings;
    settings.targetFolders = &folders;
    const std::string targets[] = {"a/1.zlt", "b/1.zlt", "a/2.zlt", "a/3.zlt", "b/2.zlt"};
    int k = 0;
    for (const std::string& target : targets) {
        // An old leftover before the second file of folder a: a was looked
        // through already.
        if (++k == 3) {
            WriteFile(dir / "a/.zeltra-spaeter0.tmp", "x");
        }
        ASSERT_TRUE(TransformEnds(TransformEnd::Path(dir / "brief.txt"), TransformEnd::Path(dir / target),
                                  PrepareKey(kKey), {}, settings, files)
                        .ok())
            << target;
    }
    EXPECT_EQ(files.calls(Step::Sync), 5);
    EXPECT_EQ(files.calls(Step::SyncFolder), 0);
    EXPECT_TRUE(folders.SyncAll().empty());
    EXPECT_EQ(files.calls(Step::SyncFolder), 2);
    EXPECT_EQ(TempDir::ListingOf(dir / "a"), ".zeltra-spaeter0.tmp 1.zlt 2.zlt 3.zlt");
    EXPECT_EQ(TempDir::ListingOf(dir / "b"), "1.zlt 2.zlt");

    // A folder that cannot be synced is named by one of its files.
    FailingFileSystem failing(Step::SyncFolder, 1, EIO);
    TargetFolders more(failing);
    settings.targetFolders = &more;
    ASSERT_TRUE(TransformEnds(TransformEnd::Path(dir / "brief.txt"), TransformEnd::Path(dir / "b/3.zlt"),
                              PrepareKey(kKey), {}, settings, failing)
                    .ok());
    const std::vector<TargetFolders::Failure> failures = more.SyncAll();
    ASSERT_EQ(failures.size(), 1U);
    EXPECT_EQ(failures.front().target, dir / "b/3.zlt");
    EXPECT_EQ(failures.front().systemError, EIO);
}

// ---------------------------------------------------------------------------
// The naming of a target from a zlt file's header

// A pipe swapped in for the zlt file right before its header is read is not
// waited for: the target still gets a name.
TEST(DerivedTargetTest, APipeSwappedInIsNotWaitedFor)
{
    TempDir dir;
    const std::string zlt = dir / "brief.zlt";
    WriteFile(zlt, "txt" + FormatCheckValue(SchluesselTest(kKey)) + "Inhalt");
    FailingFileSystem files;
    files.Before(Step::OpenSource, [&] {
        fs::remove(zlt);
        ASSERT_EQ(::mkfifo(zlt.c_str(), 0600), 0);
    });
    auto named = std::async(std::launch::async, [&] { return DerivedTarget(zlt, files); });
    if (named.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        // Give the waiting open a writer, so that the test can end.
        const int writer = ::open(zlt.c_str(), O_RDWR | O_CLOEXEC);
        named.wait();
        ::close(writer);
        FAIL() << "opening the pipe waited for a writer";
    }
    EXPECT_EQ(named.get(), dir / "brief.___");
    EXPECT_EQ(files.calls(Step::OpenSource), 1);
}

} // namespace
} // namespace zeltra
