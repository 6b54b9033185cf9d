// SPDX-License-Identifier: GPL-3.0-or-later
// zeltra-cli run end to end: round trips, target names, files it cannot read or
// write, permissions and targets that are no files.
// The real program with real files in temporary folders, as a user runs it.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "access_lists.h"
#include "cli_child.h"
#include "cli_expected.h"
#include "file_compare.h"
#include "format/zlt_format.h"
#include "key/check_value.h"
#include "key/codepage.h"
#include "key/generators.h"
#include "key/key_entry.h"
#include "key/keystream.h"
#include "known_answers.h"
#include "message_form.h"
#include "open_files.h"
#include "temp_dir.h"
#include "wait_until.h"

namespace fs = std::filesystem;

using namespace zeltra::test;

namespace {

using zeltra::test::operator<<;

// ---------------------------------------------------------------------------
// Round trips

struct RoundTripCase {
    const char* name;
    // The number of source bytes, also used as the second argument to PatternBytes.
    std::size_t size;
    // Options given to both runs, so decrypting uses the same key setting as encrypting.
    std::vector<std::string> keyOptions;
};

class CliRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(CliRoundTrip, DecryptingTheEncryptedFileGivesTheSourceBack)
{
    const RoundTripCase& c = GetParam();
    TempDir dir;
    const std::string plain = zeltra::test::PatternBytes(c.size, static_cast<unsigned>(c.size));
    WriteFile(dir / "daten.bin", plain);

    // No target is given, so the result takes the derived name daten.zlt.
    const RunResult encrypted = RunCli(Concat(c.keyOptions, {"daten.bin"}), InFolder(dir));
    ASSERT_EQ(encrypted.status, 0) << encrypted.err;
    EXPECT_EQ(encrypted.err, "zeltra-cli: Verschlüsselt: daten.bin -> daten.zlt\n");
    // The result is exactly the source plus the fixed header, e.g. 16385 + HEADER_LENGTH bytes:
    // the body adds no padding.
    EXPECT_EQ(fs::file_size(dir / "daten.zlt"), c.size + zeltra::HEADER_LENGTH);

    // An existing target is replaced by the complete result when asked to.
    WriteFile(dir / "zurueck.bin", "alt");
    // An explicit target that already exists; without --ersetzen this run would refuse it.
    const RunResult decrypted = RunCli(Concat(c.keyOptions, {"--ersetzen", "daten.zlt", "zurueck.bin"}), InFolder(dir));
    ASSERT_EQ(decrypted.status, 0) << decrypted.err;
    EXPECT_EQ(decrypted.err, "zeltra-cli: Entschlüsselt: daten.zlt -> zurueck.bin\n");
    EXPECT_TRUE(ReadFile(dir / "zurueck.bin") == plain);
    // No temporary file is left after the replacement.
    EXPECT_EQ(dir.listing(), "daten.bin daten.zlt zurueck.bin");
}

// Sizes are empty, one byte, 16385 (one more than 16384, as BlockAndOne says) and 3 MiB + 5 =
// 3145733 bytes, which spans several chunks.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliRoundTrip,
    testing::Values(RoundTripCase{"Empty", 0, {}}, RoundTripCase{"OneByte", 1, {"--tiefe", "16"}},
                    RoundTripCase{"BlockAndOne", 16385, {"--walze", "QWERTZ", "--nummer", "987654"}},
                    RoundTripCase{"SeveralChunks", (3u << 20) + 5, {"--tiefe", "128", "--nummer", "000001"}}),
    CaseName<RoundTripCase>);

// ---------------------------------------------------------------------------
// File problems: exit status 3, a German message, nothing written

struct FileProblemCase {
    const char* name;
    std::vector<std::string> args;
    const char* messagePart;
};

class CliFileProblem : public testing::TestWithParam<FileProblemCase> {};

TEST_P(CliFileProblem, RefusedWithStatus3AndNothingWritten)
{
    const FileProblemCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    // Eight bytes, shorter than a header.
    WriteFile(dir / "kurz.zlt", "txt00000");
    WriteFile(dir / "ziffern.zlt", "txt00000x0000Inhalt");
    // Its extension field names the file itself as the target.
    WriteFile(dir / "selbst.zlt", "zlt" + zeltra::FormatCheckValue(zeltra::SchluesselTest(DefaultKey())) + "x");
    fs::create_directory(dir / "ordner");
    // Pipes under both extensions, one taken for decrypting and one for encrypting, so both paths
    // must test for a regular file.
    ASSERT_EQ(mkfifo((dir / "rohr.zlt").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir / "rohr.txt").c_str(), 0600), 0);
    // Taken after all setup, so any new entry or temporary file makes the later comparison fail.
    const std::string before = dir.listing();

    const RunResult result = RunCli(c.args, InFolder(dir));
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find(c.messagePart), std::string::npos) << result.err;
    EXPECT_EQ(dir.listing(), before);
    EXPECT_EQ(ReadFile(dir / "brief.txt"), "Inhalt");
    // The folder used as a target location stays empty in every case.
    EXPECT_TRUE(fs::is_empty(dir / "ordner"));
}

// The cases cover a missing source, one that is not a regular file, a bad header, a source that is
// its own target by another path, and a target folder that does not exist or is a file; none of
// these folders is created.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliFileProblem,
    testing::Values(
        FileProblemCase{"MissingSource", {"fehlt.txt"}, "nicht gefunden"},
        FileProblemCase{"SourceIsAFolder", {"ordner"}, "keine gewöhnliche Datei"},
        FileProblemCase{"SourceIsAPipe", {"rohr.zlt"}, "keine gewöhnliche Datei"},
        FileProblemCase{"PlainSourceIsAPipe", {"rohr.txt", "ordner/rohr.zlt"}, "keine gewöhnliche Datei"},
        FileProblemCase{"ZltTooShort", {"kurz.zlt", "ordner/kurz.txt"}, "keine gültige zlt-Datei"},
        FileProblemCase{"CheckFieldNotDigits", {"ziffern.zlt", "ordner/z.txt"}, "keine gültige zlt-Datei"},
        FileProblemCase{"SameFile", {"brief.txt", "./ordner/../brief.txt"}, "dieselbe Datei"},
        FileProblemCase{"DerivedTargetIsTheSource", {"selbst.zlt"}, "dieselbe Datei"},
        FileProblemCase{"TargetFolderMissing", {"brief.txt", "fehlt/brief.zlt"}, "kann nicht angelegt werden"},
        FileProblemCase{"TargetFolderIsAFile", {"brief.txt", "brief.txt/brief.zlt"}, "kann nicht angelegt werden"}),
    CaseName<FileProblemCase>);

TEST(CliFileProblem, TargetFolderWithoutWritePermission)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    fs::create_directory(dir / "gesperrt");
    // Read and search for all, but no write, so no file can be made inside.
    fs::permissions(dir / "gesperrt", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const RunResult result = RunCli({"brief.txt", "gesperrt/brief.zlt"}, Unprivileged(dir));
    // Write permission is restored right after the run, before any check.
    fs::permissions(dir / "gesperrt", fs::perms::owner_all);
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("Zugriff verweigert"), std::string::npos) << result.err;
    EXPECT_TRUE(fs::is_empty(dir / "gesperrt"));
}

TEST(CliFileProblem, SourceWithoutReadPermission)
{
    TempDir dir;
    // The folder is opened to all, so only the file's own bits can stop the read.
    fs::permissions(dir.path(), fs::perms::all);
    WriteFile(dir / "geheim.txt", "Inhalt");
    // Write only: the file exists but cannot be read.
    fs::permissions(dir / "geheim.txt", fs::perms::owner_write);
    const RunResult result = RunCli({"geheim.txt"}, Unprivileged(dir));
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("kann nicht gelesen werden"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Zugriff verweigert"), std::string::npos) << result.err;
    EXPECT_EQ(dir.listing(), "geheim.txt");
    // Read permission comes back so the test can show the content was not changed.
    fs::permissions(dir / "geheim.txt", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(dir / "geheim.txt"), "Inhalt");
}

TEST(CliFileProblem, WriteFailureMidwayLeavesNoPartialTarget)
{
    TempDir dir;
    // 3 MiB of source against a 1 MiB limit on file size, so the write fails after part of the
    // result is written.
    const std::string plain = zeltra::test::PatternBytes(3 << 20);
    WriteFile(dir / "gross.bin", plain);
    // An older target that must survive, since a target is replaced only by a complete result.
    WriteFile(dir / "gross.zlt", "alt");
    RunOptions options = InFolder(dir);
    options.fileSizeLimit = 1 << 20;
    const RunResult result = RunCli({"--ersetzen", "gross.bin"}, options);
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("nicht vollständig geschrieben"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("zu groß"), std::string::npos) << result.err;
    // An empty string from DifferenceFromBytes means the file holds exactly these bytes.
    EXPECT_EQ(DifferenceFromBytes(dir / "gross.zlt", "alt"), "");
    EXPECT_EQ(DifferenceFromBytes(dir / "gross.bin", plain), "");
    EXPECT_EQ(dir.listing(), "gross.bin gross.zlt");
}

TEST(CliFileProblem, ZltFilesOfZeroToTwelveBytes)
{
    TempDir dir;
    const std::string header = "txt1000006546";
    // Lengths 0 to 12 are each prefix shorter than the whole 13-byte header; every one must be
    // refused.
    for (std::size_t length = 0; length < header.size(); ++length) {
        WriteFile(dir / "kurz.zlt", header.substr(0, length));
        // An existing target that must still hold "bleibt" after every refused run.
        WriteFile(dir / "kurz.txt", "bleibt");
        const RunResult result = RunCli({"kurz.zlt", "kurz.txt"}, InFolder(dir));
        EXPECT_EQ(result.status, 3) << length;
        EXPECT_NE(result.err.find("keine gültige zlt-Datei"), std::string::npos) << result.err;
        EXPECT_EQ(ReadFile(dir / "kurz.txt"), "bleibt") << length;
        EXPECT_EQ(dir.listing(), "kurz.txt kurz.zlt") << length;
    }
}

// Standard output goes to /dev/full, where every write fails because the device is full.
RunOptions FullOutput()
{
    RunOptions options;
    options.stdoutPath = "/dev/full";
    return options;
}

TEST(CliFileProblem, KeyTextThatCannotBeWrittenOut)
{
    // --kennwort writes its key text to standard output; when that fails, the run ends with the
    // file status 3 and names the output.
    const RunResult result = RunCli({"--kennwort"}, FullOutput());
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("Ausgabe"), std::string::npos) << result.err;
}

// ---------------------------------------------------------------------------
// Target names

struct TargetNameCase {
    const char* name;
    std::string source; // relative to the working folder
    std::string target;
    // Empty when decrypting gives back the source's own name.
    std::string comesBack; // the name decrypting gives, when it is not the source's
};

class CliTargetName : public testing::TestWithParam<TargetNameCase> {};

TEST_P(CliTargetName, EncryptionWritesTheDerivedTarget)
{
    const TargetNameCase& c = GetParam();
    TempDir dir;
    // A folder with a dot in its name, so the test shows that only dots in the file name count.
    fs::create_directories(dir / "mein.ordner");
    WriteFile(dir / c.source, "Inhalt");
    const RunResult result = RunCli({c.source}, InFolder(dir));
    ASSERT_EQ(result.status, 0) << result.err;
    std::string said = "zeltra-cli: Verschlüsselt: " + c.source + " -> " + c.target + "\n";
    if (!c.comesBack.empty()) {
        // A second line warns when the name would not come back the same, since the header keeps
        // only the last three characters.
        said += "zeltra-cli: Beim Entschlüsseln kommt „" + fs::path(c.source).filename().string() + "“ als „" +
                c.comesBack + "“ zurück: Eine zlt-Datei bewahrt nur die letzten drei Zeichen des Namens.\n";
    }
    EXPECT_EQ(result.err, said);
    // "Inhalt" is 6 bytes, plus the header.
    EXPECT_EQ(fs::file_size(dir / c.target), 6 + zeltra::HEADER_LENGTH);

    // What was said holds: decrypting gives that name.
    fs::remove(dir / c.source);
    const RunResult back = RunCli({c.target}, InFolder(dir));
    ASSERT_EQ(back.status, 0) << back.err;
    const fs::path folder = fs::path(c.source).parent_path();
    // The result lands beside the encrypted file, under the source name or the name the warning
    // gave.
    EXPECT_EQ(
        ReadFile(dir.path() / folder / (c.comesBack.empty() ? fs::path(c.source).filename().string() : c.comesBack)),
        "Inhalt");
}

// Traced: archiv.tar.gz keeps ".gz" and comes back as archiv.gz; liesmich keeps "ich"; a leading
// dot is not an extension, so .profile becomes .profile.zlt and comes back as .profile.ile;
// quelle.c keeps "e.c" and comes back as quelle.e.c; alt.ZLT is not taken as an encrypted file, so
// it is encrypted to alt.zlt.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliTargetName,
    testing::Values(TargetNameCase{"FolderWithDot", "mein.ordner/brief.txt", "mein.ordner/brief.zlt", ""},
                    TargetNameCase{"FirstDotOfTheName", "archiv.tar.gz", "archiv.zlt", "archiv.gz"},
                    TargetNameCase{"NoDot", "liesmich", "liesmich.zlt", "liesmich.ich"},
                    TargetNameCase{"HiddenFile", ".profile", ".profile.zlt", ".profile.ile"},
                    TargetNameCase{"NoDotInAFolderWithDot", "mein.ordner/liesmich", "mein.ordner/liesmich.zlt",
                                   "liesmich.ich"},
                    TargetNameCase{"LongExtension", "foto.jpeg", "foto.zlt", "foto.peg"},
                    // A two-letter extension keeps its dot in the header.
                    TargetNameCase{"TwoLetterExtension", "notiz.md", "notiz.zlt", ""},
                    TargetNameCase{"OneLetterExtension", "quelle.c", "quelle.zlt", "quelle.e.c"},
                    // Only "zlt" in small letters names an encrypted file.
                    TargetNameCase{"CapitalZltIsEncrypted", "alt.ZLT", "alt.zlt", ""}),
    CaseName<TargetNameCase>);

// Run without InFolder, with an absolute source: the result goes beside the source, wherever the
// run's working folder is.
TEST(CliTargetName, AbsolutePathKeepsItsFolder)
{
    TempDir dir;
    fs::create_directories(dir / "mein.ordner");
    WriteFile(dir / "mein.ordner/brief.txt", "Inhalt");
    ASSERT_EQ(RunCli({dir / "mein.ordner/brief.txt"}).status, 0);
    EXPECT_TRUE(fs::exists(dir / "mein.ordner/brief.zlt"));
    // Only the folder: nothing is written at the top of the temporary folder.
    EXPECT_EQ(dir.listing(), "mein.ordner");
}

struct DecryptedNameCase {
    const char* name;
    std::string extensionField; // first three bytes of the zlt file
    std::string target;         // UTF-8
};

class CliDecryptedName : public testing::TestWithParam<DecryptedNameCase> {};

TEST_P(CliDecryptedName, ExtensionComesFromTheHeaderMadeSafe)
{
    const DecryptedNameCase& c = GetParam();
    TempDir dir;
    // A header and no body, so the result is an empty file under the decrypted name.
    const std::string zlt = c.extensionField + zeltra::FormatCheckValue(zeltra::SchluesselTest(DefaultKey()));
    WriteFile(dir / "datei.zlt", zlt);
    const RunResult result = RunCli({"datei.zlt"}, InFolder(dir));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(fs::file_size(dir / c.target), 0u);
    // Two entries only: the source and the one result under the cleaned-up name.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

// A slash becomes "_"; the three control bytes become "___"; the three bytes of the last case come
// out as the three UTF-8 letters the case expects.
INSTANTIATE_TEST_SUITE_P(Cli, CliDecryptedName,
                         testing::Values(DecryptedNameCase{"Plain", "txt", "datei.txt"},
                                         DecryptedNameCase{"FolderSeparator", "a/b", "datei.a_b"},
                                         DecryptedNameCase{"ControlCharacters", std::string("\0\n\\", 3), "datei.___"},
                                         DecryptedNameCase{"CodePageToUtf8", "\xE4\xF6\xFC", "datei.äöü"}),
                         CaseName<DecryptedNameCase>);

// bild.jpeg was encrypted to bild.zlt with "peg" kept, so decrypting gives bild.peg and not
// bild.jpeg.
TEST(CliDecryptedName, LastThreeCharactersOfTheSourcePath)
{
    TempDir dir;
    WriteFile(dir / "bild.jpeg", "Bild");
    ASSERT_EQ(RunCli({"bild.jpeg"}, InFolder(dir)).status, 0);
    fs::remove(dir / "bild.jpeg");
    const RunResult result = RunCli({"bild.zlt"}, InFolder(dir));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "zeltra-cli: Entschlüsselt: bild.zlt -> bild.peg\n");
    EXPECT_EQ(ReadFile(dir / "bild.peg"), "Bild");
}

// ---------------------------------------------------------------------------
// Permissions of the result

// Sets the umask that started programs inherit, for the life of the object.
class ScopedUmask {
public:
    // umask returns the mask it replaces; the destructor sets it back.
    explicit ScopedUmask(mode_t mask) : old_(umask(mask)) {}
    ~ScopedUmask() { umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

// lstat reads the entry itself, not the target of a link; masking with 07777 drops the file type
// and keeps the permission, setuid, setgid and sticky bits.
unsigned ModeOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777U;
}

struct PermissionCase {
    const char* name;
    bool decrypt;
    // Set only for the run under test, after the test has made its own files.
    mode_t umask;
    unsigned sourceMode;
    int targetMode; // -1: no target yet
    unsigned expected;
};

class CliPermissions : public testing::TestWithParam<PermissionCase> {};

// A private file stays private: a new target gets the source's bits within
// the umask, a replaced one keeps its own.
TEST_P(CliPermissions, ResultIsNoMoreOpenThanSourceOrReplacedTarget)
{
    const PermissionCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "brief.txt", "Geheimer Brief");
    std::string source = "brief.txt";
    std::string target = "brief.zlt";
    // Decrypting needs an encrypted file first: encrypt, remove the plain file, then swap the
    // names so brief.zlt is the source.
    if (c.decrypt) {
        ASSERT_EQ(RunCli({"brief.txt"}, InFolder(dir)).status, 0);
        fs::remove(dir / "brief.txt");
        std::swap(source, target);
    }
    // The mode is set after the file exists, so the test's own umask cannot narrow it.
    ASSERT_EQ(chmod((dir / source).c_str(), c.sourceMode), 0);
    if (c.targetMode >= 0) {
        WriteFile(dir / target, "vorher");
        ASSERT_EQ(chmod((dir / target).c_str(), static_cast<mode_t>(c.targetMode)), 0);
    }
    ScopedUmask mask(c.umask);
    // --ersetzen lets the run write over an existing target; with no target yet it changes
    // nothing.
    const RunResult result = RunCli({"--ersetzen", source}, InFolder(dir));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ModeOf(dir / target), c.expected);
    EXPECT_EQ(dir.listing(), "brief.txt brief.zlt");
}

// UmaskNarrowsNewTarget: source 0644 with umask 077 gives 0600. EncryptOverPrivateTarget: the
// source is 0644 but the replaced target keeps its own 0600. ReplacedTargetKeepsItsBits: 0640
// stays 0640 under umask 077, so the umask does not touch a replaced target.
INSTANTIATE_TEST_SUITE_P(Cli, CliPermissions,
                         testing::Values(PermissionCase{"EncryptPrivateSource", false, 022, 0600, -1, 0600},
                                         PermissionCase{"DecryptPrivateZlt", true, 022, 0600, -1, 0600},
                                         PermissionCase{"EncryptOverPrivateTarget", false, 022, 0644, 0600, 0600},
                                         PermissionCase{"DecryptOverPrivateTarget", true, 022, 0644, 0600, 0600},
                                         PermissionCase{"UmaskNarrowsNewTarget", false, 077, 0644, -1, 0600},
                                         PermissionCase{"ReplacedTargetKeepsItsBits", true, 077, 0600, 0640, 0640}),
                         CaseName<PermissionCase>);

// A private target with a reading entry for one other user (4242, which
// needs no account): --ersetzen keeps the entry, and the owning group may
// still do nothing (the group bits that ls shows are the entry's mask).
TEST(CliAccessLists, ReplacedTargetKeepsItsEntryForAnotherUser)
{
    TempDir dir;
    if (!zeltra::test::FolderKeepsAccessLists(dir.path())) {
        GTEST_SKIP() << "the temporary folder's file system keeps no access control lists";
    }
    // Owner may read and write, user 4242 may read, the owning group and others get nothing, and
    // the mask allows read.
    const std::string list = "u::rw-,u:4242:r--,g::---,m::r--,o::---";
    WriteFile(dir / "brief.txt", "Geheimer Brief");
    WriteFile(dir / "brief.zlt", "vorher");
    // The private mode is set before the list, so the list gets the final say.
    ASSERT_EQ(chmod((dir / "brief.zlt").c_str(), 0600), 0);
    ASSERT_TRUE(zeltra::test::SetAccessListText(dir / "brief.zlt", list));
    const RunResult result = RunCli({"--ersetzen", "brief.txt"}, InFolder(dir));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(zeltra::test::AccessListText(dir / "brief.zlt"), list);
    // The content did change: 14 bytes of "Geheimer Brief" plus the header.
    EXPECT_EQ(fs::file_size(dir / "brief.zlt"), 14 + zeltra::HEADER_LENGTH);
    EXPECT_EQ(dir.listing(), "brief.txt brief.zlt");
}

// ---------------------------------------------------------------------------
// Targets that are not files

struct SpecialTargetCase {
    const char* name;
    mode_t kind;
};

class CliSpecialTarget : public testing::TestWithParam<SpecialTargetCase> {};

// Neither a device nor a pipe nor a folder is replaced by a file, even for
// root, who may replace anything.
TEST_P(CliSpecialTarget, RefusedWithStatus3AndLeftAsItWas)
{
    const SpecialTargetCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "brief.txt", "Geheimer Brief");
    const std::string target = dir / "ziel";
    // Only root can make a device node, so the device case is skipped for other users.
    if (c.kind == S_IFCHR) {
        if (geteuid() != 0) {
            GTEST_SKIP() << "making a device node needs root";
        }
        // The same device as /dev/null.
        ASSERT_EQ(mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    } else if (c.kind == S_IFIFO) {
        ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
    } else {
        fs::create_directory(target);
    }
    // Both directions against the same special target: brief.zlt is made only before the second
    // pass.
    for (const char* source : {"brief.txt", "brief.zlt"}) {
        if (std::string(source) == "brief.zlt") {
            ASSERT_EQ(RunCli({"brief.txt"}, InFolder(dir)).status, 0);
        }
        // An explicit target that exists but is not a regular file.
        const RunResult result = RunCli({source, "ziel"}, InFolder(dir));
        EXPECT_EQ(result.status, 3) << source;
        EXPECT_NE(result.err.find("Die Zieldatei „ziel“ ist keine gewöhnliche Datei und wird nicht ersetzt."),
                  std::string::npos)
            << result.err;
        struct stat st {};
        ASSERT_EQ(lstat(target.c_str(), &st), 0);
        // The entry must still be the same kind after each run; the run must not remove it and put
        // a file there.
        EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
    }
    // Only brief.zlt from the first pass is new; no temporary file is left.
    EXPECT_EQ(dir.listing(), "brief.txt brief.zlt ziel");
}

INSTANTIATE_TEST_SUITE_P(Cli, CliSpecialTarget,
                         testing::Values(SpecialTargetCase{"Device", S_IFCHR}, SpecialTargetCase{"Pipe", S_IFIFO},
                                         SpecialTargetCase{"Folder", S_IFDIR}),
                         CaseName<SpecialTargetCase>);

// ---------------------------------------------------------------------------
// --endung with two letters stores ".md", as a file named x.md would, and
// the name comes back

TEST(CliExtension, TwoLettersComeBackWithTheirDot)
{
    TempDir dir;
    RunOptions options = InFolder(dir);
    options.input = "# Notiz\n";
    // The result goes to standard output, redirected to x.zlt; the two "-" arguments are source
    // and target.
    options.stdoutPath = dir / "x.zlt";
    // With --endung the stored extension is given by hand, since the name "-" has none.
    const RunResult encrypted = RunCli({"-n", "314159", "--endung", "md", "-", "-"}, options);
    ASSERT_EQ(encrypted.status, 0) << encrypted.err;
    const std::string zlt = ReadFile(dir / "x.zlt");
    // The field holds ".md": the given extension gets the dot that a two-letter file extension
    // keeps.
    EXPECT_EQ(zlt.substr(0, zeltra::EXTENSION_FIELD_LENGTH), ".md");
    WriteFile(dir / "y.md", "# Notiz\n");
    ASSERT_EQ(RunCli({"-n", "314159", "y.md"}, InFolder(dir)).status, 0);
    // Encrypting y.md stores the same ".md", so both ways of entering the extension agree.
    EXPECT_EQ(ReadFile(dir / "y.zlt").substr(0, zeltra::EXTENSION_FIELD_LENGTH), ".md");

    const RunResult decrypted = RunCli({"-n", "314159", "x.zlt"}, InFolder(dir));
    ASSERT_EQ(decrypted.status, 0) << decrypted.err;
    // The stored ".md" brings the name back as x.md.
    EXPECT_EQ(decrypted.err, "zeltra-cli: Entschlüsselt: x.zlt -> x.md\n");
    EXPECT_EQ(ReadFile(dir / "x.md"), "# Notiz\n");
}

} // namespace
