// SPDX-License-Identifier: GPL-3.0-or-later
// zeltra-cli run end to end: runs of many files (--mehrere, --ziel-ordner,
// --pruefen).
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
// --mehrere: many sources in one run

// Files of both directions, with failures of each kind mixed in: the good
// ones are done byte for byte, every bad one is named, and the status is the
// highest of the failures.
struct BatchCase {
    // Becomes the instance's name through CaseName, so it must be unique within the suite.
    const char* name;
    // Inserted between "bericht 2023.zlt" and "alt.zlt", so the good file after them shows that a
    // failure does not end the run; fehlt.txt is never created, so it is the missing source.
    std::vector<std::string> failing; // sources among fehlt.txt, kaputt.zlt, fremd.zlt
    // The highest status among the failing sources: 1 when only fremd.zlt fails, 3 as soon as a
    // file problem is among them, and 0 when the list is empty.
    int status;
    // Compared with the whole last line of standard error, so the three counts must all match.
    const char* summary;
};

class CliBatch : public testing::TestWithParam<BatchCase> {};

// One run over three good sources with the case's failing sources among them; it checks the
// results byte for byte, the messages, the status and the final folder contents.
TEST_P(CliBatch, GoodFilesDoneBadOnesNamedAndTheHighestStatus)
{
    const BatchCase& c = GetParam();
    TempDir dir;
    // The three contents differ in size and in the second argument, so a result written from the
    // wrong source fails the byte comparison.
    const std::string letter = zeltra::test::PatternBytes(30000, 1);
    const std::string report = zeltra::test::PatternBytes(16384, 2);
    const std::string old = zeltra::test::PatternBytes(100, 3);
    WriteFile(dir / "brief.txt", letter);
    // The stored name ends in "odt", so decrypting "bericht 2023.zlt" gives "bericht 2023.odt":
    // the blank stays and only the extension changes.
    WriteZlt(dir / "bericht 2023.zlt", "bericht.odt", report);
    WriteZlt(dir / "alt.zlt", "alt.pdf", old);
    // Too malformed to be a zlt file, so this source fails as a file problem with status 3, the
    // WrongHeader case.
    WriteFile(dir / "kaputt.zlt", "txt12345x7890Inhalt");
    // Encrypted under a key other than the one the run uses, so this source can only fail as a
    // wrong key with status 1.
    WriteZlt(dir / "fremd.zlt", "fremd.txt", "fremd", KeyFor(RAVOLK, {1, 2, 3, 4, 5, 6}, "anders"));

    // For AllKinds the arguments are --mehrere brief.txt "bericht 2023.zlt" fremd.zlt fehlt.txt
    // kaputt.zlt alt.zlt.
    const RunResult result =
        RunCli(Concat(Concat({"--mehrere", "brief.txt", "bericht 2023.zlt"}, c.failing), {"alt.zlt"}), InFolder(dir));

    EXPECT_EQ(result.status, c.status) << result.err;
    // A run of many files writes nothing to standard output; every message, good or bad, goes to
    // standard error.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(LastLine(result.err), c.summary) << result.err;
    // The run is given no key option, so brief.zlt must equal the file ExpectedZlt builds with
    // DefaultKey.
    EXPECT_TRUE(ReadFile(dir / "brief.zlt") == ExpectedZlt("brief.txt", letter, DefaultKey()));
    EXPECT_TRUE(ReadFile(dir / "bericht 2023.odt") == report);
    // alt.zlt comes after every failing source, so this checks that the run goes on past failures.
    EXPECT_TRUE(ReadFile(dir / "alt.pdf") == old);
    EXPECT_TRUE(Contains(result.err, "zeltra-cli: Verschlüsselt: brief.txt -> brief.zlt\n")) << result.err;
    EXPECT_TRUE(Contains(result.err, "zeltra-cli: Entschlüsselt: bericht 2023.zlt -> bericht 2023.odt\n"))
        << result.err;
    // Each bad file named in its message, once.
    for (const std::string& failing : c.failing) {
        // The name is searched between the German quotes „ and “, so only the message about this
        // source counts and it must appear exactly once; the plain progress lines do not use these
        // quotes.
        EXPECT_EQ(Occurrences(result.err, "„" + failing + "“"), 1u) << failing << "\n" << result.err;
    }
    // Nothing of a failed file, no temporary file.
    EXPECT_EQ(dir.listing(), "alt.pdf alt.zlt bericht 2023.odt bericht 2023.zlt brief.txt brief.zlt fremd.zlt "
                             "kaputt.zlt");
}

// The summary always counts 2 decrypted (bericht, alt) and 1 encrypted (brief), plus one failure
// for each failing source. FileProblemFirst puts the file problem before the wrong key and still
// expects 3, so the status is the highest failure, not the last one.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliBatch,
    testing::Values(BatchCase{"AllDone", {}, 0, "zeltra-cli: 2 entschlüsselt, 1 verschlüsselt, 0 Fehler"},
                    BatchCase{"WrongKey", {"fremd.zlt"}, 1, "zeltra-cli: 2 entschlüsselt, 1 verschlüsselt, 1 Fehler"},
                    BatchCase{"Missing", {"fehlt.txt"}, 3, "zeltra-cli: 2 entschlüsselt, 1 verschlüsselt, 1 Fehler"},
                    BatchCase{
                        "WrongHeader", {"kaputt.zlt"}, 3, "zeltra-cli: 2 entschlüsselt, 1 verschlüsselt, 1 Fehler"},
                    // A file problem outranks a wrong key, in either order.
                    BatchCase{"AllKinds",
                              {"fremd.zlt", "fehlt.txt", "kaputt.zlt"},
                              3,
                              "zeltra-cli: 2 entschlüsselt, 1 verschlüsselt, 3 Fehler"},
                    BatchCase{"FileProblemFirst",
                              {"kaputt.zlt", "fremd.zlt"},
                              3,
                              "zeltra-cli: 2 entschlüsselt, 1 verschlüsselt, 2 Fehler"}),
    CaseName<BatchCase>);

// A wrong key alone gives status 1, and standard error holds only the WrongKey message for that
// file and the summary line, nothing else.
TEST(CliBatch, WrongKeyMessageNamesTheFile)
{
    TempDir dir;
    WriteZlt(dir / "fremd.zlt", "fremd.txt", "fremd", KeyFor(RAVOLK, {1, 2, 3, 4, 5, 6}, "anders"));
    const RunResult result = RunCli({"--mehrere", "fremd.zlt"}, InFolder(dir));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, WrongKey("fremd.zlt") + "zeltra-cli: 0 entschlüsselt, 0 verschlüsselt, 1 Fehler\n");
}

// Standard input holds the key text once; every file of the run gets it.
TEST(CliBatch, KeyFromStandardInputIsReadOnce)
{
    TempDir dir;
    WriteFile(dir / "a.txt", "erste");
    WriteFile(dir / "b.txt", "zweite");
    // Encrypted with the key text given on standard input, so the third file decrypts only if the
    // text read for the first file is still used for it.
    WriteZlt(dir / "c.zlt", "c.txt", "dritte", KeyFor(RAVOLK, ZEROS, "geheim"));
    RunOptions options = InFolder(dir);
    // The key text is on standard input only once, so a second read for a later file would find
    // the end of the input.
    options.input = "geheim\n";
    const RunResult result = RunCli({"--kennwort-datei", "-", "--mehrere", "a.txt", "b.txt", "c.zlt"}, options);
    ASSERT_EQ(result.status, 0) << result.err;
    // Built the same way as the run's key, to compare both encrypted files byte for byte.
    const zeltra::KeySetting key = KeyFor(RAVOLK, ZEROS, "geheim");
    EXPECT_TRUE(ReadFile(dir / "a.zlt") == ExpectedZlt("a.txt", "erste", key));
    EXPECT_TRUE(ReadFile(dir / "b.zlt") == ExpectedZlt("b.txt", "zweite", key));
    EXPECT_EQ(ReadFile(dir / "c.txt"), "dritte");
}

// Names as a shell hands them over: blanks, a leading dash after "--", bytes
// that are not UTF-8; there and back again.
TEST(CliBatch, NamesWithBlanksDashesAndBytesThatAreNotUtf8)
{
    TempDir dir;
    // The second name looks like an option, and the third holds bytes that are not UTF-8, as the
    // comment above says.
    const std::vector<std::string> names{"mit Leerzeichen.txt", "-v.txt", "\xFF\xFE-latin\xE4.txt"};
    std::vector<std::string> zlts;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Each file gets a different size (1000, 1001, 1002), so their results cannot be mixed up
        // unnoticed.
        WriteFile(dir / names[i], zeltra::test::PatternBytes(1000 + i, static_cast<unsigned>(i)));
        // Swaps the last three characters "txt" for "zlt", e.g. "mit Leerzeichen.txt" to "mit
        // Leerzeichen.zlt"; this matches the derived target because each name has one dot only.
        zlts.push_back(names[i].substr(0, names[i].size() - 3) + "zlt");
    }
    // "--" ends the options, so "-v.txt" is read as a source name.
    const RunResult encrypted = RunCli(Concat({"--mehrere", "--"}, names), InFolder(dir));
    ASSERT_EQ(encrypted.status, 0) << encrypted.err;
    EXPECT_TRUE(Contains(encrypted.err, "zeltra-cli: Verschlüsselt: -v.txt -> -v.zlt\n")) << encrypted.err;
    EXPECT_TRUE(Contains(encrypted.err, "zeltra-cli: Verschlüsselt: mit Leerzeichen.txt -> mit Leerzeichen.zlt\n"));
    EXPECT_EQ(LastLine(encrypted.err), "zeltra-cli: 0 entschlüsselt, 3 verschlüsselt, 0 Fehler");

    // Decrypting into a separate folder keeps the originals for comparison; the stored extension
    // "txt" brings back the original names there.
    fs::create_directory(dir / "zurueck");
    const RunResult decrypted = RunCli(Concat({"--ziel-ordner", "zurueck", "--mehrere", "--"}, zlts), InFolder(dir));
    ASSERT_EQ(decrypted.status, 0) << decrypted.err;
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(ReadFile(dir / ("zurueck/" + names[i])) == ReadFile(dir / names[i])) << names[i];
    }

    // The check reads the encrypted files and writes one line per file to standard output, in the
    // order of the arguments.
    const RunResult checked = RunCli(Concat({"--pruefen", "--"}, zlts), InFolder(dir));
    EXPECT_EQ(checked.status, 0) << checked.err;
    // Bytes that are not UTF-8 are shown escaped, as in every message.
    EXPECT_EQ(checked.out, zlts[0] + ": passt\n" + zlts[1] + ": passt\n" + "\\xff\\xfe-latin\\xe4.zlt: passt\n");

    // Without "--" a leading dash is an option.
    const RunResult option = RunCli({"--mehrere", "-v.txt"}, InFolder(dir));
    // Status 2 is the usage failure: the name is taken as an option here and is refused.
    EXPECT_EQ(option.status, 2);
}

// ---------------------------------------------------------------------------
// --ziel-ordner

TEST(CliTargetFolder, DecryptsAFolderIntoAnotherFolder)
{
    TempDir dir;
    fs::create_directory(dir / "archiv");
    fs::create_directory(dir / "klar");
    WriteZlt(dir / "archiv/brief.zlt", "brief.txt", "Brief");
    WriteZlt(dir / "archiv/foto.2019.zlt", "foto.2019.jpg", "Foto");
    const std::string archive = dir.listing();

    // The trailing slash on "klar/" is accepted, and the message shows the folder without a
    // doubled slash.
    const RunResult result =
        RunCli({"--mehrere", "--ziel-ordner", "klar/", "archiv/brief.zlt", "archiv/foto.2019.zlt"}, InFolder(dir));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile(dir / "klar/brief.txt"), "Brief");
    // The target stem stops at the first dot of the source name, so "foto.2019.zlt" gives "foto"
    // and the stored "jpg" gives foto.jpg.
    EXPECT_EQ(ReadFile(dir / "klar/foto.jpg"), "Foto");
    // The sources stay: archiv still holds its two files.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "archiv"), fs::directory_iterator()), 2);
    EXPECT_EQ(result.err, "zeltra-cli: Entschlüsselt: archiv/brief.zlt -> klar/brief.txt\n"
                          "zeltra-cli: Entschlüsselt: archiv/foto.2019.zlt -> klar/foto.jpg\n"
                          "zeltra-cli: 2 entschlüsselt, 0 verschlüsselt, 0 Fehler\n");
}

// --ziel-ordner also works without --mehrere, for a single source given without a target.
TEST(CliTargetFolder, SingleSourceWithoutTarget)
{
    TempDir dir;
    fs::create_directory(dir / "aus");
    WriteFile(dir / "brief.txt", "Brief");
    const RunResult result = RunCli({"--ziel-ordner", "aus", "brief.txt"}, InFolder(dir));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "zeltra-cli: Verschlüsselt: brief.txt -> aus/brief.zlt\n");
    EXPECT_TRUE(ReadFile(dir / "aus/brief.zlt") == ExpectedZlt("brief.txt", "Brief", DefaultKey()));
    // The result is only in "aus"; nothing is written beside the source.
    EXPECT_EQ(dir.listing(), "aus brief.txt");
}

struct TargetFolderProblemCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    // Text that must appear in standard error.
    const char* messagePart;
};

class CliTargetFolderProblem : public testing::TestWithParam<TargetFolderProblemCase> {};

// The folder is checked before the key setting is read or a file written.
TEST_P(CliTargetFolderProblem, RefusedAndNothingWritten)
{
    const TargetFolderProblemCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "brief.txt", "Brief");
    // A plain file named "datei", so --ziel-ordner can point at something that exists but is not a
    // folder.
    WriteFile(dir / "datei", "keine Ordner");
    const RunResult result = RunCli(c.args, InFolder(dir));
    EXPECT_EQ(result.status, c.status);
    EXPECT_TRUE(Contains(result.err, c.messagePart)) << result.err;
    // Neither a result nor a temporary file appears, whatever the case.
    EXPECT_EQ(dir.listing(), "brief.txt datei");
}

// A missing folder, or a file given as the folder, is a file problem with status 3; a target
// argument beside --ziel-ordner, an empty folder name, or --pruefen together with --ziel-ordner is
// refused as usage with status 2.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliTargetFolderProblem,
    testing::Values(
        TargetFolderProblemCase{"Missing", {"--ziel-ordner", "fehlt", "brief.txt"}, 3, "Zielordner „fehlt“"},
        TargetFolderProblemCase{"MissingInBatch", {"--mehrere", "--ziel-ordner", "fehlt", "brief.txt"}, 3, "fehlt"},
        TargetFolderProblemCase{"AFile", {"--mehrere", "--ziel-ordner", "datei", "brief.txt"}, 3, "kein Ordner"},
        TargetFolderProblemCase{"WithTarget", {"--ziel-ordner", ".", "brief.txt", "b.zlt"}, 2, "ZIEL"},
        TargetFolderProblemCase{"Empty", {"--ziel-ordner", "", "brief.txt"}, 2, "--ziel-ordner"},
        TargetFolderProblemCase{"WithCheck", {"--pruefen", "--ziel-ordner", ".", "brief.txt"}, 2, "--pruefen"}),
    CaseName<TargetFolderProblemCase>);

// ---------------------------------------------------------------------------
// Two sources of a run never write the same file, nor onto each other

struct SameTargetCase {
    const char* name;
    std::vector<std::string> args;
    // Each part must come after the one before it in standard error.
    std::vector<std::string> refusedBecause; // parts of the refusal message, in order
    const char* summary;
};

class CliSameTarget : public testing::TestWithParam<SameTargetCase> {};

TEST_P(CliSameTarget, SecondIsRefusedNamingBoth)
{
    const SameTargetCase& c = GetParam();
    TempDir dir;
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "b");
    fs::create_directory(dir / "aus");
    // "verweis" points at "a", so verweis/x.txt is the same file as a/x.txt reached through
    // another path.
    fs::create_directory_symlink("a", dir / "verweis");
    WriteFile(dir / "bericht.2023.txt", "2023");
    WriteFile(dir / "bericht.2024.txt", "2024");
    WriteFile(dir / "a/x.txt", "a");
    WriteFile(dir / "b/x.txt", "b");
    WriteFile(dir / "brief.txt", "Brief");
    WriteFile(dir / "a/brief.txt", "a-Brief");
    // An existing brief.zlt, so in some cases a source's derived target is another source of the
    // same run.
    WriteZlt(dir / "brief.zlt", "brief.txt", "alter Brief");
    // Kept so the end of the test can show that brief.zlt, a source here, was not overwritten.
    const std::string letterZlt = ReadFile(dir / "brief.zlt");

    const RunResult result = RunCli(c.args, InFolder(dir));
    // Every case is a file problem, so the run ends with status 3.
    EXPECT_EQ(result.status, 3) << result.err;
    std::string pattern;
    for (const std::string& part : c.refusedBecause) {
        // Each part is escaped so that characters such as dots and brackets match literally, and
        // parts are joined with [\s\S]* so they must appear in order, even across lines: "a.b"
        // then "c" becomes a\.b[\s\S]*c.
        pattern += (pattern.empty() ? "" : "[\\s\\S]*") +
                   std::regex_replace(part, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    }
    EXPECT_TRUE(std::regex_search(result.err, std::regex(pattern))) << pattern << "\n" << result.err;
    EXPECT_EQ(LastLine(result.err), c.summary) << result.err;
    // The first source's result stands; the sources are untouched.
    EXPECT_EQ(ReadFile(dir / "bericht.2023.txt"), "2023");
    EXPECT_EQ(ReadFile(dir / "a/x.txt"), "a");
    EXPECT_EQ(ReadFile(dir / "brief.txt"), "Brief");
    EXPECT_EQ(ReadFile(dir / "a/brief.txt"), "a-Brief");
    EXPECT_TRUE(ReadFile(dir / "brief.zlt") == letterZlt);
}

// DerivedNamesMeet: both names stop at the first dot and give bericht.zlt, so the second is
// skipped. OneFileTwice and ThroughALinkedFolder reach one file by two paths.
// TargetsAreTheOtherSources: brief.txt would become brief.zlt and brief.zlt would become
// brief.txt, so both are refused (0, 0, 2). TargetIsALaterSource: brief.zlt would be decrypted
// over a/brief.txt, so it is skipped, while a/brief.txt still becomes a/brief.zlt.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliSameTarget,
    testing::Values(SameTargetCase{"DerivedNamesMeet",
                                   {"--mehrere", "bericht.2023.txt", "bericht.2024.txt"},
                                   {"„bericht.2024.txt“ wird übersprungen", "„bericht.zlt“",
                                    "Ziel von „bericht.2023.txt“"},
                                   "zeltra-cli: 0 entschlüsselt, 1 verschlüsselt, 1 Fehler"},
                    SameTargetCase{"InTheTargetFolder",
                                   {"--mehrere", "--ziel-ordner", "aus", "a/x.txt", "b/x.txt"},
                                   {"„b/x.txt“ wird übersprungen", "„aus/x.zlt“", "Ziel von „a/x.txt“"},
                                   "zeltra-cli: 0 entschlüsselt, 1 verschlüsselt, 1 Fehler"},
                    SameTargetCase{"OneFileTwice",
                                   {"--mehrere", "a/x.txt", "./a/../a/x.txt"},
                                   {"„./a/../a/x.txt“ wird übersprungen", "Ziel von „a/x.txt“"},
                                   "zeltra-cli: 0 entschlüsselt, 1 verschlüsselt, 1 Fehler"},
                    SameTargetCase{"ThroughALinkedFolder",
                                   {"--mehrere", "a/x.txt", "verweis/x.txt"},
                                   {"„verweis/x.txt“ wird übersprungen", "Ziel von „a/x.txt“"},
                                   "zeltra-cli: 0 entschlüsselt, 1 verschlüsselt, 1 Fehler"},
                    // Each would replace the other: neither is worked on.
                    SameTargetCase{"TargetsAreTheOtherSources",
                                   {"--mehrere", "brief.txt", "brief.zlt"},
                                   {"„brief.txt“ wird übersprungen", "ist die Quelldatei „brief.zlt“",
                                    "„brief.zlt“ wird übersprungen", "ist die Quelldatei „brief.txt“"},
                                   "zeltra-cli: 0 entschlüsselt, 0 verschlüsselt, 2 Fehler"},
                    SameTargetCase{"TargetIsALaterSource",
                                   {"--mehrere", "--ziel-ordner", "a", "brief.zlt", "a/brief.txt"},
                                   {"„brief.zlt“ wird übersprungen", "ist die Quelldatei „a/brief.txt“"},
                                   "zeltra-cli: 0 entschlüsselt, 1 verschlüsselt, 1 Fehler"}),
    CaseName<SameTargetCase>);

// ---------------------------------------------------------------------------
// --pruefen: one line per file on standard output, nothing written

struct CheckCase {
    const char* name;
    std::vector<std::string> files;
    // The exact standard output: one line per argument, "passt", "passt nicht", "keine zlt-Datei"
    // or "Dateifehler".
    const char* out;
    int status;
};

class CliCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(CliCheck, OneLinePerFileAndTheHighestStatus)
{
    const CheckCase& c = GetParam();
    TempDir dir;
    // Matches the text in schluessel.txt, which the run reads through --kennwort-datei.
    const zeltra::KeySetting key = KeyFor(RAVOLK, ZEROS, "geheim");
    WriteFile(dir / "schluessel.txt", "geheim\n");
    WriteZlt(dir / "passt.zlt", "passt.txt", "Inhalt", key);
    // The check value is a sum: the same letters in another order match.
    WriteZlt(dir / "vertauscht.zlt", "v.txt", "Inhalt", KeyFor(RAVOLK, ZEROS, "miegeh"));
    // Differs from "geheim" only in the case of one letter, and that is enough for "passt nicht".
    WriteZlt(dir / "fremd.zlt", "fremd.txt", "Inhalt", KeyFor(RAVOLK, ZEROS, "Geheim"));
    // Only seven bytes, too short to hold a header, so it is no zlt file.
    WriteFile(dir / "kurz.zlt", "txt0001");
    // The check field holds a letter among the digits, so the header is not valid.
    WriteFile(dir / "ziffern.zlt", "txt00000x0000Inhalt");
    // Not named .zlt, so it is reported as no zlt file and its content is not looked at.
    WriteFile(dir / "brief.txt", "Inhalt");
    // A folder with a .zlt name: reported as a file error, not as a format problem.
    fs::create_directory(dir / "ordner.zlt");
    const std::string before = dir.listing();

    const RunResult result =
        RunCli(Concat({"--kennwort-datei", "schluessel.txt", "--pruefen"}, c.files), InFolder(dir));
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.out, c.out);
    // A check writes nothing, not even for the good files.
    EXPECT_EQ(dir.listing(), before);
}

// A mismatch gives 1 and a file problem gives 3, and the highest one wins: NoCheckField ends with
// 3 although fremd.zlt only does not match. OneDoesNot names passt.zlt twice and gets two lines,
// so duplicate arguments are each checked.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliCheck,
    testing::Values(
        CheckCase{"AllMatch", {"passt.zlt", "vertauscht.zlt"}, "passt.zlt: passt\nvertauscht.zlt: passt\n", 0},
        CheckCase{"OneDoesNot",
                  {"passt.zlt", "fremd.zlt", "passt.zlt"},
                  "passt.zlt: passt\nfremd.zlt: passt nicht\npasst.zlt: passt\n",
                  1},
        CheckCase{"TooShort", {"kurz.zlt"}, "kurz.zlt: keine zlt-Datei\n", 3},
        CheckCase{
            "NoCheckField", {"ziffern.zlt", "fremd.zlt"}, "ziffern.zlt: keine zlt-Datei\nfremd.zlt: passt nicht\n", 3},
        CheckCase{"NotNamedZlt", {"brief.txt"}, "brief.txt: keine zlt-Datei\n", 3},
        CheckCase{"Missing", {"fremd.zlt", "fehlt.zlt"}, "fremd.zlt: passt nicht\nfehlt.zlt: Dateifehler\n", 3},
        CheckCase{"AFolder", {"ordner.zlt"}, "ordner.zlt: Dateifehler\n", 3}),
    CaseName<CheckCase>);

// Standard output keeps its short verdict "Dateifehler"; the full German reason goes to standard
// error.
TEST(CliCheck, FileProblemsExplainedOnStandardError)
{
    TempDir dir;
    WriteZlt(dir / "passt.zlt", "passt.txt", "Inhalt");
    const RunResult result = RunCli({"--pruefen", "passt.zlt", "fehlt.zlt"}, InFolder(dir));
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "passt.zlt: passt\nfehlt.zlt: Dateifehler\n");
    EXPECT_TRUE(Contains(result.err, "Die Quelldatei „fehlt.zlt“ wurde nicht gefunden")) << result.err;
}

// ---------------------------------------------------------------------------
// Wrong usage of the new options

class CliBatchUsage : public testing::TestWithParam<UsageCase> {};

// Each UsageCase must end with status 2, an empty standard output and no new file.
TEST_P(CliBatchUsage, RefusedWithStatus2AndNothingWritten)
{
    const UsageCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    const RunResult result = RunCli(c.args, InFolder(dir));
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(Contains(result.err, c.messagePart)) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(dir.listing(), "brief.txt");
}

// Each case is either a missing source list, an empty name, or a pair of options that exclude each
// other; the message must name the cause.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliBatchUsage,
    testing::Values(
        UsageCase{"BatchWithoutSources", {"--mehrere"}, "Keine Quelldatei"},
        UsageCase{"CheckWithoutSources", {"--pruefen"}, "Keine Quelldatei"},
        UsageCase{"EmptyNameInBatch", {"--mehrere", "brief.txt", ""}, "leerer Dateiname"},
        UsageCase{"KeyTextAndBatch", {"--kennwort", "--mehrere"}, "--kennwort und --mehrere schließen einander aus."},
        UsageCase{"KeyTextAndCheck", {"--pruefen", "--kennwort", "brief.txt"}, "--pruefen"},
        UsageCase{"KeyTextAndTargetFolder", {"--kennwort", "--ziel-ordner", "."}, "--ziel-ordner"}),
    CaseName<UsageCase>);

// ---------------------------------------------------------------------------
// Progress and interruption of a run

TEST(CliBatchProgress, OneBarWithTheFileNameOnlyOnATerminal)
{
    TempDir dir;
    WriteFile(dir / "erste.txt", zeltra::test::PatternBytes(5000, 1));
    WriteFile(dir / "zweite.txt", zeltra::test::PatternBytes(7000, 2));
    const std::vector<std::string> args{"--mehrere", "erste.txt", "zweite.txt"};

    // Standard error is not a terminal here, so there is no bar, just one line per file and the
    // summary.
    const RunResult toFile = RunCli(args, InFolder(dir));
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.err,
              "zeltra-cli: Verschlüsselt: erste.txt -> erste.zlt\nzeltra-cli: Verschlüsselt: zweite.txt -> zweite.zlt\n"
              "zeltra-cli: 0 entschlüsselt, 2 verschlüsselt, 0 Fehler\n");

    RunOptions terminal = InFolder(dir);
    // The second run sees standard error as a terminal, which turns the bar on.
    terminal.stderrIsTerminal = true;
    // --ersetzen is needed because the first run already wrote erste.zlt and zweite.zlt.
    const RunResult toTerminal = RunCli(Concat({"--ersetzen"}, args), terminal);
    ASSERT_EQ(toTerminal.status, 0) << toTerminal.err;
    // The bar counts the bytes of both files: the first ends at 41 %.
    // Sizes under 1 MiB in KiB.
    EXPECT_TRUE(Contains(toTerminal.err, " 41 %  4 von 11 KiB  erste.txt")) << toTerminal.err;
    EXPECT_TRUE(Contains(toTerminal.err, "100 %  11 von 11 KiB  zweite.txt")) << toTerminal.err;
    EXPECT_TRUE(Contains(toTerminal.err, "zeltra-cli: 0 entschlüsselt, 2 verschlüsselt, 0 Fehler"));
}

} // namespace
