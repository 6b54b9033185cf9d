// SPDX-License-Identifier: GPL-3.0-or-later
#include <optional>

#include <gtest/gtest.h>

#include "path_helpers.h"
#include "text_helpers.h"

namespace zeltra {
namespace {

struct SplitCase {
    const char* path;
    PathStyle style;
    const char* drive;
    const char* folder;
    const char* fileName;
    const char* baseName;
    const char* extension;
};

class SplitPathTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitPathTest, SplitsIntoFiveParts)
{
    const SplitCase& c = GetParam();
    std::string drive = "x", folder = "x", fileName = "x", baseName = "x", extension = "x";
    SplitPath(c.path, drive, folder, fileName, baseName, extension, c.style);
    EXPECT_EQ(drive, c.drive);
    EXPECT_EQ(folder, c.folder);
    EXPECT_EQ(fileName, c.fileName);
    EXPECT_EQ(baseName, c.baseName);
    EXPECT_EQ(extension, c.extension);
    // The three leading parts give the path back.
    EXPECT_EQ(drive + folder + fileName, c.path);
    EXPECT_EQ(FolderOf(c.path, c.style), std::string(c.drive) + c.folder);
    EXPECT_EQ(FileNameOf(c.path, c.style), c.fileName);
}

constexpr PathStyle B = PathStyle::Backslash;
constexpr PathStyle N = PathStyle::Native;

INSTANTIATE_TEST_SUITE_P(
    Backslash, SplitPathTest,
    ::testing::Values(
        SplitCase{"C:\\a\\b.c.txt", B, "C:", "\\a\\", "b.c.txt", "b.c", "txt"}, SplitCase{"", B, "", "", "", "", ""},
        SplitCase{"brief.txt", B, "", "", "brief.txt", "brief", "txt"}, SplitCase{"C:", B, "C:", "", "", "", ""},
        SplitCase{"C:b.txt", B, "C:", "", "b.txt", "b", "txt"}, SplitCase{"x:b", B, "x:", "", "b", "b", ""},
        SplitCase{"C:\\Daten\\", B, "C:", "\\Daten\\", "", "", ""},
        SplitCase{"\\\\server\\share\\datei.doc", B, "\\\\server", "\\share\\", "datei.doc", "datei", "doc"},
        SplitCase{"\\\\server", B, "\\\\server", "", "", "", ""},
        SplitCase{"C:\\Daten\\.profile", B, "C:", "\\Daten\\", ".profile", "", "profile"},
        SplitCase{"C:\\Daten\\ende.", B, "C:", "\\Daten\\", "ende.", "ende", ""},
        SplitCase{"C:\\a.b\\liesmich", B, "C:", "\\a.b\\", "liesmich", "liesmich", ""},
        SplitCase{"C:\\a/b.txt", B, "C:", "\\", "a/b.txt", "a/b", "txt"},
        SplitCase{"/home/a/b.txt", B, "", "", "/home/a/b.txt", "/home/a/b", "txt"}));

INSTANTIATE_TEST_SUITE_P(
    Native, SplitPathTest,
    ::testing::Values(SplitCase{"/home/a/b.c.txt", N, "", "/home/a/", "b.c.txt", "b.c", "txt"},
                      SplitCase{"", N, "", "", "", "", ""},
                      SplitCase{"brief.txt", N, "", "", "brief.txt", "brief", "txt"},
                      SplitCase{"C:b.txt", N, "", "", "C:b.txt", "C:b", "txt"},
                      SplitCase{"/tmp/", N, "", "/tmp/", "", "", ""}, SplitCase{"/", N, "", "/", "", "", ""},
                      SplitCase{"//server/share/x", N, "", "//server/share/", "x", "x", ""},
                      SplitCase{"/home/mein.ordner/liesmich", N, "", "/home/mein.ordner/", "liesmich", "liesmich", ""},
                      SplitCase{"/home/.profile", N, "", "/home/", ".profile", "", "profile"},
                      SplitCase{"a\\b.txt", N, "", "", "a\\b.txt", "a\\b", "txt"}));

struct ReplaceCase {
    const char* text;
    const char* find;
    const char* replacement;
    const char* expected;
};

class ReplaceAllTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTest, ReplacesLeftToRightWithoutRescanning)
{
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(ReplaceAll(c.text, c.find, c.replacement), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ReplaceAllTest,
                         ::testing::Values(ReplaceCase{"\"C:\\Meine Dateien\\brief.zlt\"", "\"", "",
                                                       "C:\\Meine Dateien\\brief.zlt"},
                                           ReplaceCase{"\"/a b/x.zlt\" \"/c/y.zlt\"", "\"", "", "/a b/x.zlt /c/y.zlt"},
                                           ReplaceCase{"", "\"", "", ""}, ReplaceCase{"aaa", "a", "aa", "aaaaaa"},
                                           ReplaceCase{"aaa", "aa", "b", "ba"}, ReplaceCase{"abc", "x", "y", "abc"},
                                           ReplaceCase{"abc", "", "y", "abc"}, ReplaceCase{"abcabc", "abc", "", ""}));

TEST(ReplaceAllTest, KeepsEmbeddedNul)
{
    const std::string text("a\0\"b", 4);
    EXPECT_EQ(ReplaceAll(text, "\"", ""), std::string("a\0b", 3));
}

// The characters FAT, exFAT and NTFS refuse in a name; the first is named.
// Names as a file system that ignores case compares them: capitals of the
// Latin, Greek and Cyrillic alphabets become small, everything else stays,
// bytes outside UTF-8 too.
TEST(CaseFoldedTest, CapitalsBecomeSmall)
{
    const struct {
        const char* name;
        const char* folded;
    } cases[] = {
        {"Brief.TXT", "brief.txt"},
        {"ÄRGER.zlt", "ärger.zlt"},
        {"Œuvre Ŝ Ÿ", "œuvre ŝ ÿ"},
        {"ΣΟΦΙΑ", "σοφια"},
        {"ЖУРНАЛ Ёлка", "журнал ёлка"},
        {"schon-klein 123", "schon-klein 123"},
        {"×÷ß", "×÷ß"},
        {"A\xff"
         "B",
         "a\xff"
         "b"},
        {"İ ı", "İ ı"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaseFolded(c.name), c.folded) << c.name;
    }
}

TEST(RefusedNameCharacterTest, FirstOfTheCharactersOtherFileSystemsRefuse)
{
    const std::pair<const char*, std::optional<char>> cases[] = {
        {"brief.txt", std::nullopt},
        {"Grüße €.txt", std::nullopt},
        {"x.a?b", '?'},
        {"a:b*c", ':'},
        {"\"zitat\"", '"'},
        {"<a>", '<'},
        {"a|b", '|'},
        {"a\\b?", '\\'},
        {"", std::nullopt},
    };
    for (const auto& [name, refused] : cases) {
        EXPECT_EQ(RefusedNameCharacter(name), refused) << name;
    }
}

} // namespace
} // namespace zeltra
