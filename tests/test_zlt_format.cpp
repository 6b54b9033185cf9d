// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "format/zlt_format.h"
#include "temp_dir.h"

namespace zeltra {
namespace {

TEST(NamingRuleTest, EndsInLowerCaseZltOnly)
{
    const std::pair<const char*, bool> cases[] = {
        {"/a/brief.zlt", true},  {"salzlt", true},      {"zlt", true}, {"/a/brief.ZLT", false},
        {"/a/brief.Zlt", false}, {"zl", false},         {"", false},   {"/a/brief.zlt.txt", false},
        {"/a.zlt/b", false},     {"brief.zlt ", false},
    };
    for (const auto& [path, encrypted] : cases) {
        EXPECT_EQ(IsEncryptedName(path), encrypted) << path;
    }
}

TEST(ExtensionFieldTest, LastThreeCharactersOfThePathInTheCodePage)
{
    const std::pair<const char*, std::string> cases[] = {
        {"/home/a/brief.txt", "txt"},
        {"/home/a/bild.jpeg", "peg"},
        {"/home/a/brief.ZLT", "ZLT"},
        {"/home/a/liesmich", "ich"},
        {"/home/a/b.x", "b.x"},
        {"/home/a/süß", "s\xFC\xDF"},
        {"ab", "_ab"},
        {"a", "__a"},
        {"", "___"},
        {"/tmp/a.ü", "a.\xFC"},
        {"/tmp/x.日本", ".??"},
    };
    for (const auto& [path, field] : cases) {
        EXPECT_EQ(ExtensionField(path), field) << path;
    }
}

TEST(SafeExtensionTest, ReplacesSeparatorsAndControlCharacters)
{
    const std::pair<std::string, std::string> cases[] = {
        {"txt", "txt"},
        {"../", ".._"},
        {"a/b", "a_b"},
        {"\\\\x", "__x"},
        {std::string("\0\0\0", 3), "___"},
        {"\n\t\x7F", "___"},
        {"\xFC\xDF\xE9", "\xFC\xDF\xE9"},
        {"..", ".."},
    };
    for (const auto& [field, safe] : cases) {
        EXPECT_EQ(SafeExtension(field), safe);
    }
}

TEST(TargetNameTest, CutsAtTheFirstDotOfTheFileName)
{
    const std::tuple<const char*, std::string, const char*> cases[] = {
        {"/home/a/mein.ordner/brief.txt", "zlt", "/home/a/mein.ordner/brief.zlt"},
        {"/home/a/archiv.tar.gz", "zlt", "/home/a/archiv.zlt"},
        {"archiv.tar.gz", "zlt", "archiv.zlt"},
        {"/home/a/liesmich", "zlt", "/home/a/liesmich.zlt"},
        {"liesmich", "zlt", "liesmich.zlt"},
        {"/home/a/.profile", "zlt", "/home/a/.profile.zlt"},
        {"/home/a/.config.bak", "zlt", "/home/a/.config.zlt"},
        {"/home/a/brief.ZLT", "zlt", "/home/a/brief.zlt"},
        {"/home/a/brief.zlt", "txt", "/home/a/brief.txt"},
        {"/home/a/salzlt", "txt", "/home/a/salzlt.txt"},
        {"/home/a/ende.", "zlt", "/home/a/ende.zlt"},
        {"/home/a/brief.zlt",
         "\xFC\xDF"
         "e",
         "/home/a/brief.üße"},
        // A field that brings its own dot (a two-letter extension) takes the
        // place of the name's dot.
        {"/home/a/notiz.zlt", ".md", "/home/a/notiz.md"},
        {"/home/a/archiv.tar.zlt", ".gz", "/home/a/archiv.gz"},
        {"/home/a/liesmich.zlt", "..", "/home/a/liesmich.."},
        {"/home/a/x.zlt", "a.b", "/home/a/x.a.b"},
        // The extension field never leads out of the folder.
        {"/home/a/x.zlt", "../", "/home/a/x.._"},
        {"/home/a/x.zlt", "/..", "/home/a/x._.."},
        {"/home/a/x.zlt", std::string("a\0b", 3), "/home/a/x.a_b"},
    };
    for (const auto& [source, extension, target] : cases) {
        EXPECT_EQ(TargetName(source, extension), target) << source;
    }
}

// --endung: an extension given as a file named "x." + extension would give
// it, so that a two-letter one keeps its dot and comes back as it was.
TEST(ExtensionFieldTest, ForAnExtensionGivenByItself)
{
    const std::pair<const char*, std::string> cases[] = {
        {"txt", "txt"}, {"md", ".md"}, {".md", ".md"}, {"c", "__c"}, {"", "___"}, {"ä", "__\xE4"}, {"äö", ".\xE4\xF6"},
    };
    for (const auto& [extension, field] : cases) {
        EXPECT_EQ(ExtensionFieldForExtension(extension), field) << extension;
    }
}

// The names that come back: what encrypting a file and decrypting the result
// gives, the format's three characters and all.
TEST(DecryptedNameTest, WhatComesBackOfAnEncryptedName)
{
    const std::tuple<const char*, const char*> cases[] = {
        {"/a/notiz.md", "/a/notiz.md"},     {"/a/brief.txt", "/a/brief.txt"},     {"/a/foto.jpeg", "/a/foto.peg"},
        {"/a/liesmich", "/a/liesmich.ich"}, {"/a/archiv.tar.gz", "/a/archiv.gz"}, {"/a/x.md", "/a/x.md"},
    };
    for (const auto& [source, back] : cases) {
        const std::string encrypted = TargetName(source, "zlt");
        EXPECT_EQ(DecryptedName(encrypted, ExtensionField(source)), back) << source;
    }
    // A short or missing field is taken as "_".
    EXPECT_EQ(DecryptedName("/a/x.zlt", "t"), "/a/x.t__");
}

TEST(TargetExtensionTest, PlainSourcesGetZltEncryptedOnesTheirField)
{
    EXPECT_EQ(TargetExtension("/a/brief.txt", "anything"), "zlt");
    EXPECT_EQ(TargetExtension("/a/brief.ZLT", "txt"), "zlt");
    EXPECT_EQ(TargetExtension("/a/brief.zlt", "txt1000006546"), "txt");
    EXPECT_EQ(TargetExtension("/a/brief.zlt", "t/"), "t__");
    EXPECT_EQ(TargetExtension("/a/brief.zlt", ""), "___");
}

TEST(DerivedTargetTest, ReadsTheExtensionFieldOfEncryptedSources)
{
    test::TempDir dir;
    test::WriteFile(dir / "brief.zlt", "txt1000006546payload");
    test::WriteFile(dir / "kurz.zlt", "t");
    test::WriteFile(dir / "brief.txt", "pdf1000006546");
    std::filesystem::create_directory(dir / "ordner.zlt");
    // A pipe is never opened: opening it would wait for a writer.
    ASSERT_EQ(mkfifo((dir / "rohr.zlt").c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {dir / "brief.zlt", dir / "brief.txt"},
        {dir / "brief.txt", dir / "brief.zlt"},
        // Short, unreadable and missing sources still get a name; the
        // transform refuses them later.
        {dir / "kurz.zlt", dir / "kurz.t__"},
        {dir / "ordner.zlt", dir / "ordner.___"},
        {dir / "fehlt.zlt", dir / "fehlt.___"},
        {dir / "rohr.zlt", dir / "rohr.___"},
    };
    for (const auto& [source, target] : cases) {
        EXPECT_EQ(DerivedTarget(source), target) << source;
    }
}

} // namespace
} // namespace zeltra
