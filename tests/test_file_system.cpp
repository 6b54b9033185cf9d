// SPDX-License-Identifier: GPL-3.0-or-later
// The file layer's identity of a file, its access control lists, and the
// extension field read through the file layer, so that a failing step of it
// is seen by its callers.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "access_lists.h"
#include "failing_file_system.h"
#include "format/zlt_format.h"
#include "io/file_system.h"
#include "io/temporary_name.h"
#include "temp_dir.h"

namespace zeltra {
namespace {

namespace fs = std::filesystem;

FileIdentity IdentityOf(const std::string& path)
{
    FileIdentity identity;
    EXPECT_EQ(DefaultFileSystem().Identify(path, identity), std::error_code{}) << path;
    return identity;
}

TEST(FileIdentityTest, StaysWhileTheFileIsUntouched)
{
    test::TempDir dir;
    test::WriteFile(dir / "brief.txt", "Ein Brief.");
    const FileIdentity before = IdentityOf(dir / "brief.txt");
    EXPECT_EQ(test::ReadFile(dir / "brief.txt"), "Ein Brief.");
    EXPECT_EQ(IdentityOf(dir / "brief.txt"), before);
    EXPECT_EQ(before.size, 10U);
}

// Each way in which the path comes to name another file, or the same file
// with other contents, changes the identity.
TEST(FileIdentityTest, ChangesWithEveryReplacementOrEdit)
{
    test::TempDir dir;
    const std::string path = dir / "brief.txt";
    test::WriteFile(path, "Ein Brief.");
    const FileIdentity original = IdentityOf(path);
    const fs::file_time_type originalTime = fs::last_write_time(path);

    // Another file with the same contents and time moved over the path.
    test::WriteFile(dir / "kopie.txt", "Ein Brief.");
    fs::last_write_time(dir / "kopie.txt", originalTime);
    fs::rename(dir / "kopie.txt", path);
    FileIdentity replaced = IdentityOf(path);
    EXPECT_NE(replaced, original);
    EXPECT_EQ(replaced.size, original.size);
    EXPECT_EQ(replaced.modifiedSeconds, original.modifiedSeconds);
    EXPECT_EQ(replaced.modifiedNanoseconds, original.modifiedNanoseconds);

    // Longer contents in the same file.
    test::WriteFile(path, "Ein langer Brief.");
    fs::last_write_time(path, originalTime);
    EXPECT_NE(IdentityOf(path), replaced);

    // A new modification time alone.
    replaced = IdentityOf(path);
    fs::last_write_time(path, originalTime + std::chrono::seconds(5));
    EXPECT_NE(IdentityOf(path), replaced);
}

TEST(FileIdentityTest, OnlyRegularFilesThemselves)
{
    test::TempDir dir;
    test::WriteFile(dir / "brief.txt", "Ein Brief.");
    fs::create_symlink(dir / "brief.txt", dir / "verweis.txt");
    fs::create_directory(dir / "ordner");
    ASSERT_EQ(mkfifo((dir / "rohr").c_str(), 0600), 0);
    const std::pair<std::string, int> cases[] = {
        {dir / "verweis.txt", EINVAL}, {dir / "ordner", EINVAL},       {dir / "rohr", EINVAL},
        {dir / "fehlt.txt", ENOENT},   {dir / "brief.txt/x", ENOTDIR},
    };
    for (const auto& [path, error] : cases) {
        FileIdentity identity;
        EXPECT_EQ(DefaultFileSystem().Identify(path, identity), test::Errno(error)) << path;
    }
}

TEST(RemoveTest, DeletesFilesAndLinksButNeverFolders)
{
    test::TempDir dir;
    test::WriteFile(dir / "datei.txt", "x");
    fs::create_directory(dir / "leer");
    fs::create_directory_symlink(dir / "leer", dir / "verweis");
    FileSystem& files = DefaultFileSystem();
    EXPECT_EQ(files.Remove(dir / "leer"), test::Errno(EISDIR));
    EXPECT_EQ(files.Remove(dir / "datei.txt"), std::error_code{});
    EXPECT_EQ(files.Remove(dir / "verweis"), std::error_code{});
    EXPECT_EQ(files.Remove(dir / "fehlt.txt"), test::Errno(ENOENT));
    EXPECT_EQ(dir.listing(), "leer");
}

// The source is opened without waiting on a pipe, and its kind is read from
// what was opened.
TEST(OpenSourceTest, OnlyRegularFilesAndNeverWaits)
{
    test::TempDir dir;
    test::WriteFile(dir / "brief.txt", "Ein Brief.");
    ASSERT_EQ(::chmod((dir / "brief.txt").c_str(), 0640), 0);
    fs::create_symlink(dir / "brief.txt", dir / "verweis.txt");
    fs::create_directory(dir / "ordner");
    ASSERT_EQ(mkfifo((dir / "rohr").c_str(), 0600), 0);
    for (const char* name : {"brief.txt", "verweis.txt"}) {
        FileSystem::File file;
        PathStatus status;
        ASSERT_EQ(DefaultFileSystem().OpenSource(dir / name, file, status), std::error_code{}) << name;
        EXPECT_EQ(status.kind, PathStatus::Kind::Regular);
        EXPECT_EQ(status.size, 10U);
        EXPECT_EQ(status.mode, 0640U);
        unsigned char bytes[16];
        std::size_t got = 0;
        EXPECT_EQ(DefaultFileSystem().Read(file.get(), bytes, sizeof bytes, got), std::error_code{});
        EXPECT_EQ(got, 10U);
    }
    const std::pair<std::string, int> refused[] = {
        {dir / "ordner", EISDIR}, {dir / "rohr", EINVAL}, {dir / "fehlt.txt", ENOENT}};
    for (const auto& [path, error] : refused) {
        FileSystem::File file;
        PathStatus status;
        EXPECT_EQ(DefaultFileSystem().OpenSource(path, file, status), test::Errno(error)) << path;
        EXPECT_FALSE(file) << path;
    }
}

TEST(InspectTest, TellsKindsWithoutFollowingALink)
{
    test::TempDir dir;
    test::WriteFile(dir / "brief.txt", "x");
    fs::create_symlink(dir / "brief.txt", dir / "verweis.txt");
    fs::create_directory(dir / "ordner");
    ASSERT_EQ(mkfifo((dir / "rohr").c_str(), 0600), 0);
    using Kind = PathStatus::Kind;
    const std::pair<std::string, Kind> cases[] = {{dir / "brief.txt", Kind::Regular},
                                                  {dir / "verweis.txt", Kind::Link},
                                                  {dir / "ordner", Kind::Folder},
                                                  {dir / "rohr", Kind::Other},
                                                  {dir / "fehlt.txt", Kind::Missing}};
    for (const auto& [path, kind] : cases) {
        PathStatus status;
        EXPECT_EQ(DefaultFileSystem().Inspect(path, status), std::error_code{}) << path;
        EXPECT_EQ(status.kind, kind) << path;
    }
    PathStatus status;
    EXPECT_EQ(DefaultFileSystem().Inspect(dir / "brief.txt/x", status), test::Errno(ENOTDIR));
}

// What a list becomes for a file with other permission bits, for one whose
// owning group could not be kept, and the bits that grant no more than it.
TEST(AccessListTest, LimitedNarrowedAndAsPermissionBits)
{
    struct Case {
        const char* list;
        unsigned mode;
        const char* limited;
        const char* othersAsGroup; // the limited list for another owning group
        unsigned bits;             // those of the limited list
    };
    const Case cases[] = {
        // The owning group may do nothing; the mask only lets the entry of
        // user 4242 read, and the mode's group bits are the mask.
        {"u::rw-,u:4242:r--,g::---,m::r--,o::---", 0640, "u::rw-,u:4242:r--,g::---,m::r--,o::---",
         "u::rw-,u:4242:r--,g::---,m::r--,o::---", 0600},
        // A mode without group bits closes the mask.
        {"u::rw-,u:4242:r--,g::---,m::r--,o::---", 0600, "u::rw-,u:4242:r--,g::---,m::---,o::---",
         "u::rw-,u:4242:r--,g::---,m::---,o::---", 0600},
        {"u::rwx,u:4242:rwx,g::r-x,g:4343:rw-,m::rwx,o::r-x", 0750, "u::rwx,u:4242:rwx,g::r-x,g:4343:rw-,m::r-x,o::---",
         "u::rwx,u:4242:rwx,g::---,g:4343:rw-,m::r-x,o::---", 0750},
        // The owning group as the mask limits it.
        {"u::rw-,u:4242:rw-,g::rw-,m::r--,o::r--", 0664, "u::rw-,u:4242:rw-,g::rw-,m::r--,o::r--",
         "u::rw-,u:4242:rw-,g::r--,m::r--,o::r--", 0644},
    };
    for (const Case& c : cases) {
        const AccessList list = test::AccessListFromText(c.list);
        ASSERT_FALSE(list.empty()) << c.list;
        const AccessList limited = list.LimitedTo(c.mode);
        EXPECT_EQ(test::TextOf(limited), c.limited) << c.list;
        EXPECT_EQ(test::TextOf(limited.WithOthersAsOwningGroup()), c.othersAsGroup) << c.list;
        EXPECT_EQ(limited.PermissionBits(), c.bits) << c.list;
        EXPECT_EQ(test::TextOf(list), c.list) << "the list itself stays";
    }
    // A list that says no more than permission bits is none.
    EXPECT_TRUE(test::AccessListFromText("u::rw-,g::r--,o::---").empty());
    EXPECT_TRUE(AccessList().LimitedTo(0777).empty());
}

// The list of what is under a name in a folder comes with its status, read
// through a handle: a file that may not be read has its list read all the
// same; a link, a folder and nothing have none.
TEST(AccessListTest, InspectedWithTheStatus)
{
    test::TempDir dir;
    if (!test::FolderKeepsAccessLists(dir.path())) {
        GTEST_SKIP() << "the temporary folder's file system keeps no access control lists";
    }
    const std::string withList = "u::-w-,u:4242:r--,g::---,m::r--,o::---";
    test::WriteFile(dir / "liste.txt", "x");
    ASSERT_TRUE(test::SetAccessListText(dir / "liste.txt", withList));
    test::WriteFile(dir / "ohne.txt", "x");
    fs::create_symlink(dir / "liste.txt", dir / "verweis.txt");
    fs::create_directory(dir / "ordner");
    using Kind = PathStatus::Kind;
    struct Case {
        const char* name;
        Kind kind;
        std::string list;
    };
    const Case cases[] = {{"liste.txt", Kind::Regular, withList},
                          {"ohne.txt", Kind::Regular, ""},
                          {"verweis.txt", Kind::Link, ""},
                          {"ordner", Kind::Folder, ""},
                          {"fehlt.txt", Kind::Missing, ""}};
    Descriptor folder;
    ASSERT_EQ(DefaultFileSystem().OpenFolder(dir / "x", folder), std::error_code{});
    for (const Case& c : cases) {
        PathStatus status;
        AccessList list = test::AccessListFromText("u::rw-,u:1:r--,g::---,m::r--,o::---");
        EXPECT_EQ(DefaultFileSystem().InspectWithAccessListAt(folder, c.name, status, list), std::error_code{})
            << c.name;
        EXPECT_EQ(status.kind, c.kind) << c.name;
        EXPECT_EQ(test::TextOf(list), c.list) << c.name;
    }
}

// The unnamed temporary file: private, invisible, and gone when closed
// without a name; once named, a hidden file beside the target.
TEST(TemporaryFileTest, UnnamedUntilNamed)
{
    test::TempDir dir;
    FileSystem& files = DefaultFileSystem();
    std::string tempPath = "alt";
    FileSystem::File file;
    ASSERT_EQ(files.CreateTemporary(dir / "ziel.zlt", tempPath, file), std::error_code{});
    if (!tempPath.empty()) {
        GTEST_SKIP() << "the temporary folder's file system has no O_TMPFILE";
    }
    struct stat st {};
    ASSERT_EQ(::fstat(::fileno(file.get()), &st), 0);
    EXPECT_EQ(st.st_mode & 07777U, 0600U);
    EXPECT_EQ(dir.listing(), "");
    file.reset();
    EXPECT_EQ(dir.listing(), "");

    ASSERT_EQ(files.CreateTemporary(dir / "ziel.zlt", tempPath, file), std::error_code{});
    const unsigned char data[] = {'a', 'b'};
    ASSERT_EQ(files.Write(file.get(), data, 2), std::error_code{});
    ASSERT_EQ(files.SetAttributes(::fileno(file.get()), FileAttributes{0640, false, 0, 0, {}, false}),
              std::error_code{});
    ASSERT_EQ(files.Sync(file.get()), std::error_code{});
    ASSERT_EQ(files.NameTemporary(file.get(), dir / "ziel.zlt", tempPath), std::error_code{});
    ASSERT_EQ(files.CloseWritten(file), std::error_code{});
    EXPECT_EQ(fs::path(tempPath).parent_path(), dir.path());
    EXPECT_EQ(dir.listing(), fs::path(tempPath).filename().string());
    EXPECT_EQ(fs::path(tempPath).filename().string().rfind(".zeltra-", 0), 0U);
    EXPECT_EQ(test::ReadFile(tempPath), "ab");
    EXPECT_EQ(fs::status(tempPath).permissions(), fs::perms(0640));
}

// Only names of the exact form are temporary files of a run: a wrong
// character at the first, a middle or the last of the eight places, a wrong
// length, prefix or suffix makes a name that is not one.
TEST(TemporaryNameTest, OnlyTheExactFormIsOne)
{
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {".zeltra-abcdefgh.tmp", true},   {".zeltra-a1b2c3d4.tmp", true},
        {".zeltra-00000000.tmp", true},   {".zeltra-Abcdefgh.tmp", false},
        {".zeltra-abcDefgh.tmp", false},  {".zeltra-abcdefgH.tmp", false},
        {".zeltra--bcdefgh.tmp", false},  {".zeltra-abc.efgh.tmp", false},
        {".zeltra-abcdefg_.tmp", false},  {".zeltra-abcdefg.tmp", false},
        {".zeltra-abcdefghi.tmp", false}, {"zeltra-abcdefgh.tmp", false},
        {".Zeltra-abcdefgh.tmp", false},  {".zeltra-abcdefgh.tmq", false},
        {".zeltra-abcdefgh.tmp~", false}, {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsTemporaryName(c.name), c.temporary) << c.name;
    }
    for (int i = 0; i < 100; ++i) {
        const std::string name = TemporaryName();
        EXPECT_TRUE(IsTemporaryName(name)) << name;
    }
}

TEST(CurrentUmaskTest, IsTheProcesssMask)
{
    for (const mode_t mask : {022, 077, 0}) {
        const mode_t old = ::umask(mask);
        EXPECT_EQ(CurrentUmask(), mask);
        ::umask(old);
    }
}

TEST(LeadingBytesThroughTheFileLayerTest, AFailingStepGivesNoBytes)
{
    test::TempDir dir;
    test::WriteFile(dir / "brief.zlt", "txt1000006546payload");
    using Step = test::FailingFileSystem::Step;
    for (const Step step : {Step::OpenSource, Step::Read}) {
        test::FailingFileSystem failing(step, 1, EIO);
        EXPECT_EQ(ReadLeadingBytes(dir / "brief.zlt", 3, failing), "") << test::StepName(step);
        EXPECT_TRUE(failing.fired()) << test::StepName(step);
    }
    test::FailingFileSystem working(Step::None, 1, 0);
    EXPECT_EQ(ReadLeadingBytes(dir / "brief.zlt", 3, working), "txt");
    EXPECT_EQ(ReadLeadingBytes(dir / "brief.zlt", 40, working), "txt1000006546payload");
}

TEST(LeadingBytesThroughTheFileLayerTest, AnUnreadableSourceStillGetsATarget)
{
    test::TempDir dir;
    test::WriteFile(dir / "brief.zlt", "txt1000006546payload");
    test::FailingFileSystem failing(test::FailingFileSystem::Step::Read, 1, EIO);
    EXPECT_EQ(DerivedTarget(dir / "brief.zlt", failing), dir / "brief.___");
    test::FailingFileSystem working(test::FailingFileSystem::Step::None, 1, 0);
    EXPECT_EQ(DerivedTarget(dir / "brief.zlt", working), dir / "brief.txt");
}

} // namespace
} // namespace zeltra
