// The file layer's identity of a file, and the extension field read through
// the file layer, so that a failing step of it is seen by its callers.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "failing_file_system.h"
#include "file_system.h"
#include "temp_dir.h"
#include "zlt_format.h"

namespace zeltra {
namespace {

namespace fs = std::filesystem;

FileIdentity IdentityOf(const std::string& path)
{
    FileIdentity identity;
    EXPECT_EQ(DefaultFileSystem().Identify(path, identity), 0) << path;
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
        EXPECT_EQ(DefaultFileSystem().Identify(path, identity), error) << path;
    }
}

TEST(RemoveTest, DeletesFilesAndLinksButNeverFolders)
{
    test::TempDir dir;
    test::WriteFile(dir / "datei.txt", "x");
    fs::create_directory(dir / "leer");
    fs::create_directory_symlink(dir / "leer", dir / "verweis");
    FileSystem& files = DefaultFileSystem();
    EXPECT_EQ(files.Remove(dir / "leer"), EISDIR);
    EXPECT_EQ(files.Remove(dir / "datei.txt"), 0);
    EXPECT_EQ(files.Remove(dir / "verweis"), 0);
    EXPECT_EQ(files.Remove(dir / "fehlt.txt"), ENOENT);
    EXPECT_EQ(dir.listing(), "leer");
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
