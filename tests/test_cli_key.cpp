// SPDX-License-Identifier: GPL-3.0-or-later
// zeltra-cli run end to end: where the key setting comes from (options, key
// file, setting file, the terminal) and what it does.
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
// The key setting from the options: --kennwort shows the key text, and an
// encryption carries the check value and keystream of the same setting.

struct KeyOptionCase {
    const char* name;
    // Options placed after --kennwort in the first test and before the file name in the second; an
    // empty list means every part of the setting is left at its default.
    std::vector<std::string> options;
    // Compared after the program folds case: the option text "ravolk" must give the same RAVOLK
    // array as no option at all.
    std::array<unsigned char, 6> letters; // upper-cased, single-byte code page
    // One rotor digit per position, taken digit by digit from the option: "--nummer 314159" is
    // expected as {3, 1, 4, 1, 5, 9}.
    std::array<int, 6> digits;
    // Key depth from --tiefe or its aliases; the Defaults case shows 64 when no depth option is
    // given, and only 16, 32, 64 and 128 are accepted according to the refusal message below.
    int depth;
};

// Holds no state; each test makes its own TempDir, so cases cannot see each other's files.
class CliKeyOptions : public testing::TestWithParam<KeyOptionCase> {};

// --kennwort prints the key text derived from rotor letters, digits and depth, and nothing else:
// one line on standard output, nothing on standard error.
TEST_P(CliKeyOptions, KeyTextIsTheOneOfModeWalze)
{
    const KeyOptionCase& c = GetParam();
    // Concat puts --kennwort first, so the case's options, abbreviated or short, must be parsed
    // after it.
    const RunResult result = RunCli(Concat({"--kennwort"}, c.options));
    ASSERT_EQ(result.status, 0) << result.err;
    // KeyTextFromRotors yields code-page bytes while the program prints UTF-8, so the expected
    // text goes through FromAnsi before the trailing newline is added.
    EXPECT_EQ(result.out, zeltra::FromAnsi(zeltra::KeyTextFromRotors(c.letters, c.digits, c.depth)) + "\n");
    EXPECT_EQ(result.err, "");
}

// Ties the printed key text to the encryption: the file written with the same options must equal,
// byte for byte, what ExpectedZlt builds from that key text.
TEST_P(CliKeyOptions, EncryptionUsesTheSameKeySetting)
{
    const KeyOptionCase& c = GetParam();
    TempDir dir;
    const std::string plain = zeltra::test::PatternBytes(40000, 7);
    WriteFile(dir / "brief.txt", plain);
    // No target name is given, so the program derives brief.zlt beside the source, which is the
    // file read back below.
    const RunResult result = RunCli(Concat(c.options, {"brief.txt"}), InFolder(dir));
    ASSERT_EQ(result.status, 0) << result.err;
    // KeyFor takes no depth; the depth reaches the key setting only through the key text that
    // KeyTextFromRotors derives from it.
    const zeltra::KeySetting key = KeyFor(c.letters, c.digits, zeltra::KeyTextFromRotors(c.letters, c.digits, c.depth));
    EXPECT_TRUE(ReadFile(dir / "brief.zlt") == ExpectedZlt("brief.txt", plain, key));
}

// Covers long options, short ones, the own long names and unique prefixes such as "--walzens" for
// --walzenstellung, plus letters given in UTF-8 that must arrive as their upper-case code-page
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliKeyOptions,
    testing::Values(
        KeyOptionCase{"Defaults", {}, RAVOLK, ZEROS, 64},
        KeyOptionCase{"SmallLettersCountAsCapitals", {"--walze", "ravolk"}, RAVOLK, ZEROS, 64},
        KeyOptionCase{"DepthAndDigits", {"--nummer", "314159", "--tiefe", "128"}, RAVOLK, {3, 1, 4, 1, 5, 9}, 128},
        KeyOptionCase{"ShortOptions", {"-w", "qwertz", "-n", "314159", "-t", "16"}, QWERTZ, PI_DIGITS, 16},
        KeyOptionCase{"OwnNames",
                      {"--walzenstellung", "QWERTZ", "--walzennummern", "314159", "--schluesseltiefe", "32"},
                      QWERTZ,
                      PI_DIGITS,
                      32},
        KeyOptionCase{"UniqueAbbreviations", {"--walzens", "QWERTZ", "--schluesselt", "128"}, QWERTZ, ZEROS, 128},
        // Six characters, twelve bytes of UTF-8; upper-cased in the code page.
        KeyOptionCase{"UmlautsUpperCased", {"--walze", "äöüéßx"}, {0xC4, 0xD6, 0xDC, 0xC9, 0xDF, 'X'}, ZEROS, 64},
        KeyOptionCase{"CodePageUpperCasing",
                      {"--walze", "€ÿœšžq", "--tiefe", "16"},
                      {0x80, 0x9F, 0x8C, 0x8A, 0x8E, 'Q'},
                      ZEROS,
                      16}),
    CaseName<KeyOptionCase>);

// ---------------------------------------------------------------------------
// --kennwort-datei, from a file and from standard input

struct KeyFileCase {
    const char* name;
    // The same bytes go into schluessel.txt and, in the standard-input pass, into the child's
    // standard input.
    std::string fileText;    // UTF-8 as a user writes it
    // What remains after the program drops a byte order mark and one final line end and converts
    // UTF-8 to the code page.
    std::string keyTextAnsi; // the key text it stands for
};

// Each case runs twice, once with a file name and once with "-" for standard input.
class CliKeyFile : public testing::TestWithParam<KeyFileCase> {};

TEST_P(CliKeyFile, KeyTextComesFromTheFileOrStandardInput)
{
    const KeyFileCase& c = GetParam();
    // Rotor letters and digits stay at their defaults; only the key text comes from the file,
    // replacing the text the rotors would give.
    const zeltra::KeySetting key = KeyFor(RAVOLK, ZEROS, c.keyTextAnsi);
    const std::string plain = zeltra::test::PatternBytes(20000, 3);
    // A new TempDir per pass: a brief.zlt left from the first pass would be an existing target,
    // which the default-warning cases show is refused with status 3.
    for (const bool fromStdin : {false, true}) {
        SCOPED_TRACE(fromStdin ? "standard input" : "file");
        TempDir dir;
        WriteFile(dir / "brief.txt", plain);
        // Written in both passes; with "-" the program must ignore it and read standard input
        // instead.
        WriteFile(dir / "schluessel.txt", c.fileText);
        RunOptions options = InFolder(dir);
        if (fromStdin) {
            options.input = c.fileText;
        }
        // No target name, so the result is brief.zlt, compared below against the key built from
        // keyTextAnsi.
        const RunResult result = RunCli({"--kennwort-datei", fromStdin ? "-" : "schluessel.txt", "brief.txt"}, options);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(ReadFile(dir / "brief.zlt") == ExpectedZlt("brief.txt", plain, key));
        // The own name and the short form do the same.
        for (const char* option : {"--schluessel-datei", "-s"}) {
            const RunResult same =
                RunCli({option, fromStdin ? "-" : "schluessel.txt", "brief.txt", "same.zlt"}, options);
            ASSERT_EQ(same.status, 0) << same.err;
            // Byte equality with brief.zlt shows the alias read the same key text; the second file
            // name names the target.
            EXPECT_TRUE(ReadFile(dir / "same.zlt") == ReadFile(dir / "brief.zlt")) << option;
            fs::remove(dir / "same.zlt");
        }
    }
}

// "OnlyOneNewlineDropped" traces the rule: "geheim\n\n" loses one newline and keeps "geheim\n".
// The longest case checks MAX_KEY_TEXT_LENGTH characters are taken whole, not cut.
INSTANTIATE_TEST_SUITE_P(Cli, CliKeyFile,
                         testing::Values(KeyFileCase{"Plain", "geheim", "geheim"},
                                         KeyFileCase{"OneNewlineDropped", "geheim\n", "geheim"},
                                         KeyFileCase{"WindowsLineEndDropped", "geheim\r\n", "geheim"},
                                         KeyFileCase{"OnlyOneNewlineDropped", "geheim\n\n", "geheim\n"},
                                         KeyFileCase{"InnerLinesKept", "zwei\nZeilen\n", "zwei\nZeilen"},
                                         KeyFileCase{"ByteOrderMarkDropped", "\xEF\xBB\xBFgeheim\n", "geheim"},
                                         KeyFileCase{"ConvertedToTheCodePage", "Schlüssel €\n", "Schl\xFCssel \x80"},
                                         KeyFileCase{"LongestKeyText", std::string(zeltra::MAX_KEY_TEXT_LENGTH, 'k'),
                                                     std::string(zeltra::MAX_KEY_TEXT_LENGTH, 'k')}),
                         CaseName<KeyFileCase>);

// A key file that yields no key text, or one with a character the code page
// lacks, would encrypt with another key than the user meant ("ключ" and
// "тест" both became "????"): refused with status 2, nothing written.
struct RefusedKeyTextCase {
    // Label for the case.
    const char* name;
    // Bytes written to the key file and fed as standard input in the second pass.
    std::string fileText;
    // A substring expected on standard error, not the whole message.
    const char* messagePart;
};

class CliRefusedKeyText : public testing::TestWithParam<RefusedKeyTextCase> {};

// Each refusal must end with status 2, name the reason, and leave the folder exactly as it was: no
// brief.zlt and no stray file.
TEST_P(CliRefusedKeyText, RefusedWithStatus2AndNothingWritten)
{
    const RefusedKeyTextCase& c = GetParam();
    for (const bool fromStdin : {false, true}) {
        SCOPED_TRACE(fromStdin ? "standard input" : "file");
        TempDir dir;
        WriteFile(dir / "brief.txt", "Inhalt");
        WriteFile(dir / "schluessel.txt", c.fileText);
        RunOptions options = InFolder(dir);
        if (fromStdin) {
            options.input = c.fileText;
        }
        const RunResult result = RunCli({"--kennwort-datei", fromStdin ? "-" : "schluessel.txt", "brief.txt"}, options);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.messagePart), std::string::npos) << result.err;
        // The listing joins the folder's names with blanks, so any extra file, even a partial one,
        // fails the check.
        EXPECT_EQ(dir.listing(), "brief.txt schluessel.txt");
    }
}

// Texts that are empty after dropping a line end or byte order mark are refused as empty; a
// character outside the code page is named with its code point, the first such one in the text; a
// C1 control is named by code point only, so its message part ends at the comma.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliRefusedKeyText,
    testing::Values(RefusedKeyTextCase{"Empty", "", "enthält keinen Schlüssel"},
                    RefusedKeyTextCase{"OnlyALineEnd", "\n", "enthält keinen Schlüssel"},
                    RefusedKeyTextCase{"OnlyAWindowsLineEnd", "\r\n", "enthält keinen Schlüssel"},
                    RefusedKeyTextCase{"OnlyAByteOrderMark", "\xEF\xBB\xBF\n", "enthält keinen Schlüssel"},
                    RefusedKeyTextCase{"Cyrillic", "ключ\n", "das Zeichen „к“ (U+043A)"},
                    RefusedKeyTextCase{"OtherCyrillic", "тест", "das Zeichen „т“ (U+0442)"},
                    RefusedKeyTextCase{"ChineseAfterLatin", "Schlüssel 汉字", "das Zeichen „汉“ (U+6C49)"},
                    RefusedKeyTextCase{"C1Control", "ab\u009B31m", "das Zeichen U+009B,"}),
    CaseName<RefusedKeyTextCase>);

// Encrypts with one key text, then decrypts with a text differing only in case and with the right
// text from standard input.
TEST(CliKeyFile, DecryptionNeedsTheSameKeyText)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    WriteFile(dir / "richtig.txt", "Schlüssel\n");
    // ASSERT stops the test if encryption fails, since every later step needs brief.zlt.
    ASSERT_EQ(RunCli({"--kennwort-datei", "richtig.txt", "brief.txt"}, InFolder(dir)).status, 0);
    // Removed so a successful decryption can recreate brief.txt; left in place it would be an
    // existing target.
    fs::remove(dir / "brief.txt");

    // The check value sees the case of the key text.
    WriteFile(dir / "falsch.txt", "SCHLÜSSEL\n");
    const RunResult wrong = RunCli({"--kennwort-datei", "falsch.txt", "brief.zlt"}, InFolder(dir));
    // Status 1 is the wrong-key status, distinct from the status 2 of refused input.
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.err, WrongKey("brief.zlt"));
    EXPECT_FALSE(fs::exists(dir / "brief.txt"));

    RunOptions fromStdin = InFolder(dir);
    // No newline here, while richtig.txt ends in one; both must give the same key text, since one
    // final newline is dropped.
    fromStdin.input = "Schlüssel";
    const RunResult right = RunCli({"--kennwort-datei", "-", "brief.zlt"}, fromStdin);
    ASSERT_EQ(right.status, 0) << right.err;
    EXPECT_EQ(ReadFile(dir / "brief.txt"), "Inhalt");
}

// ---------------------------------------------------------------------------
// --einstellung-datei: the key setting from a file or standard input, out of
// sight of other users

struct SettingFileCase {
    const char* name;
    // Written to einstellung.txt and, in the second pass, given as standard input.
    std::string fileText;
    // Extra options beside the setting file, such as a depth or a key file.
    std::vector<std::string> moreOptions; // beside --einstellung-datei
    zeltra::KeySetting key;               // the key setting it stands for
};

class CliSettingFile : public testing::TestWithParam<SettingFileCase> {};

// A setting file must encrypt exactly as the same values given as options would, from a file and
// from standard input.
TEST_P(CliSettingFile, EncryptsAsTheSameSettingOnTheCommandLine)
{
    const SettingFileCase& c = GetParam();
    const std::string plain = zeltra::test::PatternBytes(20000, 5);
    for (const bool fromStdin : {false, true}) {
        SCOPED_TRACE(fromStdin ? "standard input" : "file");
        TempDir dir;
        WriteFile(dir / "brief.txt", plain);
        WriteFile(dir / "einstellung.txt", c.fileText);
        // Read only in the KeyFileBeside case; its one final newline is dropped, giving "aus der
        // Datei".
        WriteFile(dir / "schluessel.txt", "aus der Datei\n");
        RunOptions options = InFolder(dir);
        if (fromStdin) {
            options.input = c.fileText;
        }
        // In the standard-input pass the setting file comes from "-", and the key file, if any,
        // stays a named file, as both from standard input are refused below.
        const std::vector<std::string> args{"--einstellung-datei", fromStdin ? "-" : "einstellung.txt"};
        const RunResult result = RunCli(Concat(Concat(args, c.moreOptions), {"brief.txt"}), options);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(ReadFile(dir / "brief.zlt") == ExpectedZlt("brief.txt", plain, c.key));
    }
}

// The key setting of QWERTZ and 314159 at the given depth when the setting file has no key text
// line: the key text is the one derived from the rotors.
zeltra::KeySetting QwertzKey(int depth)
{
    return KeyFor(QWERTZ, PI_DIGITS, zeltra::KeyTextFromRotors(QWERTZ, PI_DIGITS, depth));
}

// Lines may come in any order, the last without a line end; CRLF, empty lines and a leading byte
// order mark are accepted; a depth from the command line joins the file's rotors.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliSettingFile,
    testing::Values(
        SettingFileCase{"RotorsOnly", "walze=QWERTZ\nnummer=314159\n", {}, QwertzKey(64)},
        SettingFileCase{"AnyOrderNoLastLineEnd", "nummer=314159\ntiefe=16\nwalze=qwertz", {}, QwertzKey(16)},
        SettingFileCase{"WindowsLineEndsByteOrderMarkEmptyLines",
                        "\xEF\xBB\xBFwalze=QWERTZ\r\n\r\nnummer=314159\r\ntiefe=128\r\n",
                        {},
                        QwertzKey(128)},
        SettingFileCase{"DepthOnTheCommandLine", "walze=QWERTZ\nnummer=314159\n", {"--tiefe", "32"}, QwertzKey(32)},
        // Everything after the first "=" is the key text, blanks and "=" too.
        SettingFileCase{"KeyText",
                        "walze=QWERTZ\nnummer=314159\nkennwort= Mein = Schlüssel €\n",
                        {},
                        KeyFor(QWERTZ, PI_DIGITS, " Mein = Schl\xFCssel \x80")},
        SettingFileCase{"KeyFileBeside",
                        "walze=QWERTZ\nnummer=314159\n",
                        {"--kennwort-datei", "schluessel.txt"},
                        KeyFor(QWERTZ, PI_DIGITS, "aus der Datei")}),
    CaseName<SettingFileCase>);

// -E and --einstellungsdatei are aliases of --einstellung-datei, and --schluessel prints the key
// text like --kennwort.
TEST(CliSettingFile, ShortAndOwnNames)
{
    TempDir dir;
    WriteFile(dir / "einstellung.txt", "walze=QWERTZ\nnummer=314159\ntiefe=16\n");
    const std::string expected = zeltra::FromAnsi(zeltra::KeyTextFromRotors(QWERTZ, PI_DIGITS, 16)) + "\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--schluessel", "-E", "einstellung.txt"},
          std::vector<std::string>{"--kennwort", "--einstellungsdatei", "einstellung.txt"}}) {
        const RunResult result = RunCli(args, InFolder(dir));
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, expected);
    }
}

// The depth 16 comes from the file, so the printed key text must be the one derived at 16, not at
// the default 64.
TEST(CliSettingFile, KeyTextOfTheSetting)
{
    TempDir dir;
    WriteFile(dir / "einstellung.txt", "walze=QWERTZ\nnummer=314159\ntiefe=16\n");
    const RunResult result = RunCli({"--kennwort", "--einstellung-datei", "einstellung.txt"}, InFolder(dir));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, zeltra::FromAnsi(zeltra::KeyTextFromRotors(QWERTZ, PI_DIGITS, 16)) + "\n");
}

struct BadSettingFileCase {
    const char* name;
    std::string fileText;
    std::vector<std::string> moreOptions;
    // Expected exit status; every present case expects 2.
    int status;
    // Substring expected on standard error.
    const char* messagePart;
};

class CliBadSettingFile : public testing::TestWithParam<BadSettingFileCase> {};

// Every refusal must write nothing to standard output and create no file beside the three written
// here.
TEST_P(CliBadSettingFile, RefusedWithAMessageAndNothingWritten)
{
    const BadSettingFileCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    WriteFile(dir / "einstellung.txt", c.fileText);
    WriteFile(dir / "schluessel.txt", "geheim");
    const RunResult result =
        RunCli(Concat(Concat({"--einstellung-datei", "einstellung.txt"}, c.moreOptions), {"brief.txt"}), InFolder(dir));
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.err.find(c.messagePart), std::string::npos) << result.err;
    // The line is named by its number, never by what it holds.
    EXPECT_EQ(result.err.find("Sommer"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(dir.listing(), "brief.txt einstellung.txt schluessel.txt");
}

const std::string ROTORS = "walze=QWERTZ\nnummer=314159\n";

INSTANTIATE_TEST_SUITE_P(
    Cli, CliBadSettingFile,
    testing::Values(
        BadSettingFileCase{"UnknownItem", ROTORS + "Sommer2026=ja\n", {}, 2, "Zeile 3: unbekannte Angabe vor dem „=“"},
        BadSettingFileCase{"ItemInCapitals", "WALZE=QWERTZ\n", {}, 2, "Zeile 1: unbekannte Angabe"},
        BadSettingFileCase{"BlankBeforeTheEquals", "walze =QWERTZ\n", {}, 2, "Zeile 1: unbekannte Angabe"},
        BadSettingFileCase{"RepeatedItem", ROTORS + "\nwalze=ABCDEF\n", {}, 2, "Zeile 4: walze steht schon in Zeile 1"},
        BadSettingFileCase{"RepeatedKeyText", ROTORS + "kennwort=a\nkennwort=b\n", {}, 2, "Zeile 4: kennwort steht"},
        BadSettingFileCase{"NoEquals", "kennwort: Sommer2026!\n", {}, 2, "Zeile 1: enthält kein „=“"},
        BadSettingFileCase{"NoRotorLetters", "nummer=314159\n", {}, 2, "keine Zeile walzenstellung="},
        BadSettingFileCase{"NoRotorDigits", "walze=QWERTZ\n", {}, 2, "keine Zeile walzennummern="},
        BadSettingFileCase{"EmptyFile", "", {}, 2, "keine Zeile walzenstellung="},
        BadSettingFileCase{"FiveLetters", "walze=QWERT\nnummer=314159\n", {}, 2, "Zeile 1: walze braucht genau sechs"},
        BadSettingFileCase{"LongRotorLetters", "walze=Sommer2026!\n", {}, 2, "Zeile 1: walze braucht genau sechs"},
        BadSettingFileCase{"RotorDigitsNotSix", "walze=QWERTZ\nnummer=Sommer2026\n", {}, 2, "Zeile 2: nummer braucht"},
        BadSettingFileCase{
            "DepthNotOffered", ROTORS + "tiefe=Sommer2026\n", {}, 2, "Zeile 3: tiefe muss 16, 32, 64 oder 128"},
        BadSettingFileCase{"RotorLetterOutsideTheCodePage",
                           "walze=QWERTЖ\nnummer=314159\n",
                           {},
                           2,
                           "Zeile 1: Die Walzenstellung enthält das Zeichen „Ж“ (U+0416)"},
        BadSettingFileCase{"KeyTextOutsideTheCodePage", ROTORS + "kennwort=ключ\n", {}, 2, "„к“ (U+043A)"},
        BadSettingFileCase{"NotUtf8", ROTORS + "kennwort=Sommer2026\xFC\n", {}, 2, "Zeile 3: kein gültiger UTF-8-Text"},
        BadSettingFileCase{"RotorLettersTwice", ROTORS, {"--walze", "QWERTZ"}, 2, "--walze und --einstellung-datei"},
        BadSettingFileCase{"RotorDigitsTwice", ROTORS, {"--nummer", "314159"}, 2, "--nummer und --einstellung-datei"},
        BadSettingFileCase{"DepthTwice", ROTORS + "tiefe=16\n", {"--tiefe", "16"}, 2, "Zeile 3: tiefe und --tiefe"},
        BadSettingFileCase{"KeyTextTwice",
                           ROTORS + "kennwort=x\n",
                           {"--kennwort-datei", "schluessel.txt"},
                           2,
                           "Zeile 3: kennwort und --kennwort-datei"},
        BadSettingFileCase{"BothFromStandardInput",
                           ROTORS,
                           {"--einstellung-datei", "-", "--kennwort-datei", "-"},
                           2,
                           "nicht beide von der Standardeingabe"},
        BadSettingFileCase{"MissingFile", ROTORS, {"--einstellung-datei", "fehlt.txt"}, 2, "„fehlt.txt“ kann nicht"}),
    CaseName<BadSettingFileCase>);

// ---------------------------------------------------------------------------
// Wrong key: exit status 1, and a file under the target name stays as it was

struct WrongKeyCase {
    // Label for the case.
    const char* name;
    // Options for the decryption run; each differs from the encrypting setting.
    std::vector<std::string> decryptOptions;
};

class CliWrongKey : public testing::TestWithParam<WrongKeyCase> {};

// Encrypts with ZELTRA, 123456 and depth 32, then decrypts with another setting while a file
// already sits under the target name.
TEST_P(CliWrongKey, RefusedAndExistingTargetUntouched)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "geheimer Inhalt");
    WriteFile(dir / "schluessel.txt", "Kennwort");
    // ASSERT because without brief.zlt the rest of the test means nothing.
    ASSERT_EQ(RunCli({"--walze", "ZELTRA", "--nummer", "123456", "--tiefe", "32", "brief.txt"}, InFolder(dir)).status,
              0);
    // Rewritten after encryption, so the decryption target exists with known content that a wrong
    // key must not touch.
    WriteFile(dir / "brief.txt", "schon da");
    // Captured after the rewrite, so the check below catches any new or removed file.
    const std::string before = dir.listing();

    // No --ersetzen is given, yet the expected status is the wrong-key status 1, not a refusal for
    // the existing target.
    const RunResult result = RunCli(Concat(GetParam().decryptOptions, {"brief.zlt"}), InFolder(dir));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, WrongKey("brief.zlt"));
    EXPECT_EQ(ReadFile(dir / "brief.txt"), "schon da");
    EXPECT_EQ(dir.listing(), before);
}

// Each case changes one part, a letter, a digit, the depth or the key text from a file; Defaults
// differs in all of them.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliWrongKey,
    testing::Values(WrongKeyCase{"Defaults", {}},
                    WrongKeyCase{"OtherLetter", {"--walze", "ZELTRB", "--nummer", "123456", "--tiefe", "32"}},
                    WrongKeyCase{"OtherDigit", {"--walze", "ZELTRA", "--nummer", "123457", "--tiefe", "32"}},
                    WrongKeyCase{"OtherDepth", {"--walze", "ZELTRA", "--nummer", "123456", "--tiefe", "64"}},
                    WrongKeyCase{"KeyFile",
                                 {"--walze", "ZELTRA", "--nummer", "123456", "--kennwort-datei", "schluessel.txt"}}),
    CaseName<WrongKeyCase>);

struct DefaultWarningCase {
    const char* name;
    // Full argument list given to the program.
    std::vector<std::string> args;
    // Whether the run must report the default-setting warning.
    bool warned;
    // Expected exit status, 0 unless the case says otherwise.
    int status = 0;
};

class CliDefaultSetting : public testing::TestWithParam<DefaultWarningCase> {};

// Said when a result is about to be written: never before a refusal that
// writes nothing (a missing source, a folder, a target that stays).
TEST_P(CliDefaultSetting, EncryptingWithItIsWarnedOfOnce)
{
    // Each case runs in a folder with a subfolder, plain files, an existing .zlt, a key file and a
    // setting file.
    const DefaultWarningCase& c = GetParam();
    TempDir dir;
    fs::create_directory(dir / "ordner");
    WriteFile(dir / "brief.txt", "Inhalt");
    WriteFile(dir / "notiz.txt", "Notiz");
    WriteZlt(dir / "alt.zlt", "alt.txt", "alt");
    WriteFile(dir / "schluessel.txt", "eigener Schlüssel");
    // Names the default rotors, in lower case, through a setting file, so SettingFileOfTheDefaults
    // must still be warned of: the warning follows the resulting setting, not whether a setting
    // was given.
    WriteFile(dir / "vorgabe.txt", "walzenstellung=ravolk\nwalzennummern=000000\n");
    const RunResult result = RunCli(c.args, InFolder(dir));
    EXPECT_EQ(result.status, c.status) << result.err;
    // warnedOfTheDefault is a field of RunResult, compared with the case's expectation.
    EXPECT_EQ(result.warnedOfTheDefault, c.warned) << result.err;
    // One line, once: never again further on.
    EXPECT_FALSE(Contains(result.err, "Vorgabe")) << result.err;
}

// Decryption and printing the key text never warn, -q silences it, an empty key text at the
// default rotors warns, and refusals with status 3 warn only if something is still written, as
// with --ersetzen.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliDefaultSetting,
    testing::Values(DefaultWarningCase{"Defaults", {"brief.txt"}, true},
                    DefaultWarningCase{"Quiet", {"-q", "brief.txt"}, false},
                    DefaultWarningCase{"OwnRotorDigits", {"-n", "314159", "brief.txt"}, false},
                    DefaultWarningCase{"OwnRotorLetters", {"-w", "QWERTZ", "brief.txt"}, false},
                    DefaultWarningCase{"OwnKeyText", {"-s", "schluessel.txt", "brief.txt"}, false},
                    DefaultWarningCase{"EmptyKeyText", {"--leerer-schluessel", "brief.txt"}, true},
                    DefaultWarningCase{"SettingFileOfTheDefaults", {"-E", "vorgabe.txt", "brief.txt"}, true},
                    DefaultWarningCase{"Decrypting", {"alt.zlt"}, false},
                    DefaultWarningCase{"Several", {"--mehrere", "brief.txt", "notiz.txt", "alt.zlt"}, true},
                    DefaultWarningCase{"SeveralDecrypted", {"--mehrere", "alt.zlt"}, false},
                    DefaultWarningCase{"PrintingTheKeyText", {"--schluessel"}, false},
                    DefaultWarningCase{"MissingSource", {"fehlt.txt"}, false, 3},
                    DefaultWarningCase{"Folder", {"ordner"}, false, 3},
                    DefaultWarningCase{"ExistingTargetKept", {"notiz.txt", "brief.txt"}, false, 3},
                    DefaultWarningCase{"ExistingTargetReplaced", {"--ersetzen", "notiz.txt", "brief.txt"}, true},
                    DefaultWarningCase{"SeveralNoneWritten", {"--mehrere", "fehlt.txt", "ordner"}, false, 3}),
    CaseName<DefaultWarningCase>);

// In a run of several files the warning comes right before the first
// encryption is written, after what was done before it.
TEST(CliDefaultSetting, SeveralWarnedBeforeTheFirstEncryption)
{
    // Runs a failing source, a decryption and an encryption, in that order, to fix where the
    // warning lands in standard error.
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    WriteZlt(dir / "alt.zlt", "alt.txt", "alt");
    // fehlt.txt fails first, so the whole run ends with status 3 although the other two files
    // succeed.
    const RunResult result = RunCli({"--mehrere", "fehlt.txt", "alt.zlt", "brief.txt"}, InFolder(dir));
    EXPECT_EQ(result.status, 3) << result.err;
    // Exact text: the warning comes after the decryption line and before the encryption line, and
    // the summary counts one of each kind.
    EXPECT_EQ(result.err, "zeltra-cli: Die Quelldatei „fehlt.txt“ wurde nicht gefunden, weil es die Datei oder einen "
                          "Ordner ihres Pfades nicht gibt. Prüfen Sie Namen und Ordner der Datei.\n"
                          "zeltra-cli: Entschlüsselt: alt.zlt -> alt.txt\n" +
                              DEFAULT_SETTING_WARNING +
                              "\nzeltra-cli: Verschlüsselt: brief.txt -> brief.zlt\n"
                              "zeltra-cli: 1 entschlüsselt, 1 verschlüsselt, 1 Fehler\n");
}

// ---------------------------------------------------------------------------
// The empty key text: a file the window encrypted with an empty field
// "Schlüssel" decrypts and encrypts through --leerer-schluessel or an empty
// schluessel= line; every other empty key input stays refused.

TEST(CliEmptyKey, KnownAnswerOfTheEmptyKeyTextBothWays)
{
    // Each row is a known keystream answer; from its use here, column 1 is "-" for the empty key
    // text, column 0 the rotor letters, and columns 2 and 3 hex of the first and last 32 bytes of
    // a block.
    const auto rows = zeltra::test::KnownAnswers("keystream");
    const auto empty = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row[1] == "-"; });
    ASSERT_NE(empty, rows.end());
    ASSERT_EQ((*empty)[0], "RAVOLK");
    TempDir dir;
    // Zeros show the keystream itself, as the file holds it: upper-cased.
    const std::string zeros(zeltra::BLOCK_SIZE, '\0');
    WriteFile(dir / "null.bin", zeros);
    // Used later to decrypt through an empty schluessel= line.
    WriteFile(dir / "einstellung.txt", "walzenstellung=RAVOLK\nwalzennummern=000000\nschluessel=\n");

    // -q keeps standard error free of the default warning that an empty key text at the default
    // rotors would give.
    const RunResult encrypted = RunCli({"-q", "--leerer-schluessel", "null.bin", "null.zlt"}, InFolder(dir));
    ASSERT_EQ(encrypted.status, 0) << encrypted.err;
    const std::string zlt = ReadFile(dir / "null.zlt");
    // The file is the header plus the payload at the same length as the source.
    ASSERT_EQ(zlt.size(), zeros.size() + zeltra::HEADER_LENGTH);
    const std::string payload = zlt.substr(zeltra::HEADER_LENGTH);
    EXPECT_EQ(zeltra::test::ToHex(payload.substr(0, 32)),
              zeltra::test::ToHex(zeltra::AnsiUpper(zeltra::test::FromHex((*empty)[2]))));
    EXPECT_EQ(zeltra::test::ToHex(payload.substr(zeltra::BLOCK_SIZE - 32)),
              zeltra::test::ToHex(zeltra::AnsiUpper(zeltra::test::FromHex((*empty)[3]))));
    // The check value lies after the extension field and runs to the end of the header; it must be
    // the one of the empty key text at RAVOLK and zeros.
    EXPECT_EQ(zlt.substr(zeltra::EXTENSION_FIELD_LENGTH, zeltra::HEADER_LENGTH - zeltra::EXTENSION_FIELD_LENGTH),
              zeltra::FormatCheckValue(zeltra::SchluesselTest(KeyFor(RAVOLK, ZEROS, ""))));

    // Back through the option and through the setting file; the key text
    // of the rotors does not fit.
    const RunResult wrong = RunCli({"null.zlt", "falsch.bin"}, InFolder(dir));
    EXPECT_EQ(wrong.status, 1) << wrong.err;
    for (const std::vector<std::string>& keyOptions :
         {std::vector<std::string>{"--leerer-schluessel"}, {"--leerer-schlüssel"}, {"-E", "einstellung.txt"}}) {
        SCOPED_TRACE(keyOptions.front());
        // --ersetzen because zurueck.bin exists from the previous pass.
        const RunResult back = RunCli(Concat(keyOptions, {"--ersetzen", "null.zlt", "zurueck.bin"}), InFolder(dir));
        ASSERT_EQ(back.status, 0) << back.err;
        EXPECT_TRUE(ReadFile(dir / "zurueck.bin") == zeros);
    }
    // No falsch.bin: the wrong-key run wrote nothing.
    EXPECT_EQ(dir.listing(), "einstellung.txt null.bin null.zlt zurueck.bin");
}

// An empty key text is accepted only through --leerer-schluessel or an empty schluessel= line;
// other empty inputs and conflicting options are refused with status 2.
TEST(CliEmptyKey, OnlyWhereItIsSaid)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    WriteFile(dir / "leer.txt", "");
    WriteFile(dir / "mit-schluessel.txt", "walzenstellung=RAVOLK\nwalzennummern=000000\nschluessel=\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // std::nullopt gives no standard-input text; "" gives an empty one.
        std::optional<std::string> input;
        // Substring expected on standard error.
        const char* said;
    };
    const Case cases[] = {
        {"empty key file", {"-s", "leer.txt", "brief.txt"}, std::nullopt, "Für den leeren Schlüssel gibt es"},
        {"empty standard input", {"-s", "-", "brief.txt"}, "", "Die Standardeingabe enthält keinen Schlüssel."},
        {"with a key file",
         {"--leerer-schluessel", "-s", "leer.txt", "brief.txt"},
         std::nullopt,
         "--leerer-schluessel und -s schließen einander aus."},
        {"with the question",
         {"-a", "--leerer-schluessel", "brief.txt"},
         std::nullopt,
         "--leerer-schluessel und -a schließen einander aus."},
        {"and the setting file's",
         {"-E", "mit-schluessel.txt", "--leerer-schluessel", "brief.txt"},
         std::nullopt,
         "schluessel und --leerer-schluessel schließen einander aus."},
    };
    // One shared folder for all cases; the listing check after each shows none of them wrote
    // anything.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options = InFolder(dir);
        options.input = c.input;
        const RunResult result = RunCli(c.args, options);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(Contains(result.err, c.said)) << result.err;
        EXPECT_EQ(dir.listing(), "brief.txt leer.txt mit-schluessel.txt");
    }
}

// ---------------------------------------------------------------------------
// The setting file's names: the options' own names, the older ones and the
// spellings with an umlaut

struct SettingNamesCase {
    const char* name;
    // Written to einstellung.txt and read through -E.
    std::string fileText;
    // Key setting the file must give.
    zeltra::KeySetting key;
};

class CliSettingFileNames : public testing::TestWithParam<SettingNamesCase> {};

// Each spelling of the item names must give the same encryption as the setting they stand for.
TEST_P(CliSettingFileNames, EveryNameGivesTheSameKeySetting)
{
    const SettingNamesCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    WriteFile(dir / "einstellung.txt", c.fileText);
    const RunResult result = RunCli({"-E", "einstellung.txt", "brief.txt"}, InFolder(dir));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(ReadFile(dir / "brief.zlt") == ExpectedZlt("brief.txt", "Inhalt", c.key));
}

// Without a key text line the key text is derived from the rotors, while an empty schluessel=
// gives the empty key text, not the derived one.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliSettingFileNames,
    testing::Values(SettingNamesCase{"OwnNames", "walzenstellung=QWERTZ\nwalzennummern=314159\nschluesseltiefe=16\n",
                                     KeyFor(QWERTZ, PI_DIGITS, zeltra::KeyTextFromRotors(QWERTZ, PI_DIGITS, 16))},
                    SettingNamesCase{"OlderNames", "walze=QWERTZ\nnummer=314159\ntiefe=16\n",
                                     KeyFor(QWERTZ, PI_DIGITS, zeltra::KeyTextFromRotors(QWERTZ, PI_DIGITS, 16))},
                    SettingNamesCase{"UmlautSpellings",
                                     "walzenstellung=QWERTZ\nwalzennummern=314159\nschlüsseltiefe=16\nschlüssel=grün\n",
                                     KeyFor(QWERTZ, PI_DIGITS, zeltra::ToAnsi("grün"))},
                    SettingNamesCase{"OwnKeyText",
                                     "walzenstellung=QWERTZ\nwalzennummern=314159\nschluessel=Mein Schlüssel\n",
                                     KeyFor(QWERTZ, PI_DIGITS, zeltra::ToAnsi("Mein Schlüssel"))},
                    SettingNamesCase{"OlderKeyText", "walze=QWERTZ\nnummer=314159\nkennwort=Mein Schlüssel\n",
                                     KeyFor(QWERTZ, PI_DIGITS, zeltra::ToAnsi("Mein Schlüssel"))},
                    SettingNamesCase{"EmptyKeyText", "walzenstellung=QWERTZ\nwalzennummern=314159\nschluessel=\n",
                                     KeyFor(QWERTZ, PI_DIGITS, "")}),
    CaseName<SettingNamesCase>);

// ---------------------------------------------------------------------------
// The key text asked for at the terminal, with echo off

RunOptions AtTheKeyboard(const TempDir& dir)
{
    // Both flags are set because the prompt is only shown at a terminal; the same -a without them
    // is refused.
    RunOptions options = InFolder(dir);
    options.controllingTerminal = true;
    options.stdinIsTerminal = true;
    return options;
}

struct PromptCase {
    const char* name;
    std::vector<std::string> options;
};

class CliPrompt : public testing::TestWithParam<PromptCase> {};

// Encrypting asks twice and must not repeat the key on standard error; decrypting the result asks
// once.
TEST_P(CliPrompt, AsksTwiceBeforeEncryptingOnceBeforeDecrypting)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    {
        // Child runs the program on a terminal; AwaitOnTerminal waits for the prompt and Type
        // sends keystrokes.
        Child child(Concat(GetParam().options, {"brief.txt"}), AtTheKeyboard(dir));
        ASSERT_TRUE(child.AwaitOnTerminal("Schlüssel: "));
        child.Type("Geheimnis\n");
        ASSERT_TRUE(child.AwaitOnTerminal("Schlüssel wiederholen: "));
        child.Type("Geheimnis\n");
        const RunResult result = child.Wait();
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err.find("Geheimnis"), std::string::npos) << result.err;
    }
    // The typed key text replaces the one derived from the default rotors.
    EXPECT_EQ(ReadFile(dir / "brief.zlt"), ExpectedZlt("brief.txt", "Inhalt", KeyFor(RAVOLK, ZEROS, "Geheimnis")));

    // Removed so the decryption can write brief.txt without meeting an existing target.
    fs::remove(dir / "brief.txt");
    Child child(Concat(GetParam().options, {"brief.zlt"}), AtTheKeyboard(dir));
    ASSERT_TRUE(child.AwaitOnTerminal("Schlüssel: "));
    child.Type("Geheimnis\n");
    const RunResult result = child.Wait();
    ASSERT_EQ(result.status, 0) << result.err;
    // No "wiederholen" prompt text: decryption asks only once.
    EXPECT_EQ(result.err.find("wiederholen"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Geheimnis"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(dir / "brief.txt"), "Inhalt");
}

// "--kennwort-datei -" with standard input on a terminal turns into the same prompt as the ask
// options.
INSTANTIATE_TEST_SUITE_P(Cli, CliPrompt,
                         testing::Values(PromptCase{"AskOption", {"--schluessel-abfragen"}},
                                         PromptCase{"OldAskOption", {"--kennwort-abfragen"}},
                                         PromptCase{"ShortAskOption", {"-a"}},
                                         PromptCase{"KeyFileDashOnATerminal", {"--kennwort-datei", "-"}}),
                         CaseName<PromptCase>);

// Entries differing by one letter end the run with status 2 and no file; the program does not ask
// again.
TEST(CliPrompt, TwoEntriesThatDifferAreRefused)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    Child child({"-a", "brief.txt"}, AtTheKeyboard(dir));
    ASSERT_TRUE(child.AwaitOnTerminal("Schlüssel: "));
    child.Type("Geheimnis\n");
    ASSERT_TRUE(child.AwaitOnTerminal("Schlüssel wiederholen: "));
    child.Type("Geheimnls\n");
    const RunResult result = child.Wait();
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("verschieden"), std::string::npos) << result.err;
    // The program has ended: the person starts it again.
    EXPECT_NE(result.err.find("Rufen Sie zeltra-cli erneut auf"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Geben Sie den Schlüssel erneut"), std::string::npos) << result.err;
    // "Geheim" is the common start of both entries, so neither entry may appear in the message.
    EXPECT_EQ(result.err.find("Geheim"), std::string::npos) << result.err;
    EXPECT_EQ(dir.listing(), "brief.txt");
}

// Without a terminal the ask option is refused with status 2 rather than reading standard input.
TEST(CliPrompt, WithoutATerminalNothingIsAsked)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    const RunResult result = RunCli({"-a", "brief.txt"}, InFolder(dir));
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("an keinem Terminal"), std::string::npos) << result.err;
    EXPECT_EQ(dir.listing(), "brief.txt");
}

// Ctrl-C at the prompt: SIGINT is sent while the program waits for the key text.
TEST(CliPrompt, CtrlCEndsTheQuestionByTheSignal)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    RunOptions options = AtTheKeyboard(dir);
    Child child({"-a", "brief.txt"}, options);
    ASSERT_TRUE(child.AwaitOnTerminal("Schlüssel: "));
    child.Signal(SIGINT);
    const RunResult result = child.Wait();
    // Expected as 1000 plus the signal number, i.e. ended by SIGINT rather than by an exit status.
    EXPECT_EQ(result.status, 1000 + SIGINT) << result.err;
    // Nothing was written before the signal ended the run.
    EXPECT_EQ(dir.listing(), "brief.txt");
}

} // namespace
