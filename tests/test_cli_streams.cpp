// SPDX-License-Identifier: GPL-3.0-or-later
// zeltra-cli run end to end as a filter: standard input and output, a
// terminal and a pipe nobody reads.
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
#include <cstdint>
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
// As a filter: "-" as SOURCE reads standard input, "-" as TARGET (or no
// TARGET after "-") writes standard output

// The zlt file of plain as an encryption from standard input writes it.
std::string ExpectedStreamZlt(const std::string& field, const std::string& plain, const zeltra::KeySetting& key)
{
    // The expected output of an encryption from standard input: the zlt file ExpectedZlt builds
    // for the name "x", with its first EXTENSION_FIELD_LENGTH bytes replaced by field. The fields
    // of the cases below are three bytes each, so "txt" from --endung txt and "___" from -e fill
    // the same span.
    return field + ExpectedZlt("x", plain, key).substr(zeltra::EXTENSION_FIELD_LENGTH);
}

// One way to ask for an encryption of standard input, and the extension field its output must then
// carry.
struct FilterCase {
    const char* name;
    std::vector<std::string> args; // before the operands "-" "-"
    // Padded with leading underscores when short, as "__c" for --endung c; all underscores when -e
    // gives no extension at all.
    std::string field;             // the extension field written
};

class CliFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(CliFilter, EncryptsStandardInputAndDecryptsItBack)
{
    const FilterCase& c = GetParam();
    const std::string plain = zeltra::test::PatternBytes(100000, 11);
    RunOptions in;
    in.input = plain;
    const RunResult encrypted = RunCli(Concat(c.args, {"-", "-"}), in);
    ASSERT_EQ(encrypted.status, 0) << encrypted.err;
    EXPECT_EQ(encrypted.err, "");
    // Compared with == inside EXPECT_TRUE, so a mismatch reports only false and not both
    // 100000-byte strings.
    EXPECT_TRUE(encrypted.out == ExpectedStreamZlt(c.field, plain, DefaultKey()));

    // zeltra-cli - - < a.zlt > a.txt, and the same without TARGET.
    RunOptions back;
    back.input = encrypted.out;
    // Both "- -" and a lone "-" must decrypt to standard output: with no TARGET after "-", the
    // output goes to standard output as well.
    for (const std::vector<std::string>& operands : {std::vector<std::string>{"-", "-"}, {"-"}}) {
        const RunResult decrypted = RunCli(operands, back);
        ASSERT_EQ(decrypted.status, 0) << decrypted.err;
        EXPECT_EQ(decrypted.err, "");
        EXPECT_TRUE(decrypted.out == plain);
    }
}

// In ExtensionInTheCodePage the "ä" arrives on the command line as UTF-8 bytes but lands in the
// field as the single code-page byte 0xE4, after two padding underscores.
INSTANTIATE_TEST_SUITE_P(Cli, CliFilter,
                         testing::Values(FilterCase{"Encrypt", {"-e"}, "___"},
                                         FilterCase{"ExtensionOption", {"--endung", "txt"}, "txt"},
                                         FilterCase{"ShortExtensionPadded", {"--endung", "c"}, "__c"},
                                         FilterCase{"ExtensionInTheCodePage", {"-e", "--endung", "ä"}, "__\xE4"}),
                         CaseName<FilterCase>);

// Each direction mixes one named file with one standard stream: the first run must add nothing to
// the folder, the second must name standard input in its success line.
TEST(CliFilter, FileToStandardOutputAndStandardInputToFile)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    const RunResult toOutput = RunCli({"brief.txt", "-"}, InFolder(dir));
    ASSERT_EQ(toOutput.status, 0) << toOutput.err;
    EXPECT_EQ(toOutput.out, ExpectedZlt("brief.txt", "Inhalt", DefaultKey()));
    // Only the source is left: the encryption went to standard output alone.
    EXPECT_EQ(dir.listing(), "brief.txt");

    RunOptions fromInput = InFolder(dir);
    fromInput.input = toOutput.out;
    const RunResult toFile = RunCli({"-", "zurueck.txt"}, fromInput);
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    // Standard input is named "Standardeingabe" in the success line; the target file keeps its own
    // name.
    EXPECT_EQ(toFile.err, "zeltra-cli: Entschlüsselt: Standardeingabe -> zurueck.txt\n");
    EXPECT_EQ(ReadFile(dir / "zurueck.txt"), "Inhalt");
}

// The header is checked before a byte reaches standard output.
struct FilterRefusalCase {
    const char* name;
    std::string input;
    std::vector<std::string> args;
    int status;
};

class CliFilterRefusal : public testing::TestWithParam<FilterRefusalCase> {};

// Each refusal must leave standard output empty, even where a valid header is followed by 50000
// bytes of body, and must explain itself on standard error.
TEST_P(CliFilterRefusal, NothingOnStandardOutput)
{
    const FilterRefusalCase& c = GetParam();
    RunOptions options;
    options.input = c.input;
    const RunResult result = RunCli(Concat(c.args, {"-", "-"}), options);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(result.err.empty());
}

// The statuses follow the exit rule: 1 for a wrong key setting (wrong rotor letters, wrong depth),
// 3 for input that is no usable zlt file, empty input included.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliFilterRefusal,
    testing::Values(
        FilterRefusalCase{"WrongKey", ExpectedZlt("a.txt", std::string(50000, 'x'), DefaultKey()), {"-w", "QWERTZ"}, 1},
        FilterRefusalCase{"WrongDepth", ExpectedZlt("a.txt", std::string(50000, 'x'), DefaultKey()), {"-t", "16"}, 1},
        FilterRefusalCase{"Empty", "", {}, 3}, FilterRefusalCase{"TwelveBytes", "txt100000654", {}, 3},
        FilterRefusalCase{"CheckFieldNotDigits", "txt10000x6546Inhalt", {}, 3}),
    CaseName<FilterRefusalCase>);

TEST(CliFilter, WrongKeyMessageIsTheUsualOne)
{
    RunOptions options;
    options.input = ExpectedZlt("a.txt", "Inhalt", DefaultKey());
    // Only "-" as SOURCE: the message must equal the one WrongKey gives for "-", as for any file.
    const RunResult result = RunCli({"-w", "QWERTZ", "-"}, options);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, WrongKey("-"));
}

TEST(CliFilter, SourceAndStandardOutputTheSameFile)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    RunOptions options = InFolder(dir);
    // Standard output is opened on the source file itself; the program must see that both are one
    // file and refuse with status 3.
    options.stdoutPath = dir / "brief.txt";
    const RunResult result = RunCli({"brief.txt", "-"}, options);
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("dieselbe Datei"), std::string::npos) << result.err;
}

// Standard input is decrypted unless told otherwise: when it is no zlt
// file, the message says how to encrypt it; a file named is not told so.
TEST(CliFilter, StandardInputThatIsNoZltSaysHowToEncryptIt)
{
    TempDir dir;
    WriteFile(dir / "kurz.zlt", "abc");
    const std::string hint = "Verschlüsselt wird die Standardeingabe mit -e oder mit --endung ENDUNG.";
    RunOptions options = InFolder(dir);
    options.input = "abc";
    options.stdoutPath = dir / "y.zlt";
    // Rotor letters and digits are given, yet the run must fail with status 3 on the form of the
    // input, not with status 1 on the key.
    const RunResult fromInput = RunCli({"-w", "QWERTZ", "-n", "123456", "-"}, options);
    EXPECT_EQ(fromInput.status, 3);
    EXPECT_TRUE(Contains(fromInput.err, " " + hint + "\n")) << fromInput.err;
    // Exactly one newline: the hint shares the line of the error message instead of following as a
    // line of its own.
    EXPECT_EQ(Occurrences(fromInput.err, "\n"), 1u) << fromInput.err;

    // The same three bytes as a named file: the same refusal, but without the hint, which speaks
    // of standard input only.
    const RunResult fromFile = RunCli({"-w", "QWERTZ", "-n", "123456", "kurz.zlt", "kurz.txt"}, InFolder(dir));
    EXPECT_EQ(fromFile.status, 3);
    EXPECT_TRUE(Contains(fromFile.err, "keine gültige zlt-Datei")) << fromFile.err;
    EXPECT_FALSE(Contains(fromFile.err, hint)) << fromFile.err;
}

// The messages speak of standard input and output themselves, not of a
// file named "-".
TEST(CliFilter, StandardStreamsAreNamedInMessages)
{
    RunOptions notZlt;
    notZlt.input = "txt100000654";
    const RunResult fromInput = RunCli({"-", "-"}, notZlt);
    EXPECT_EQ(fromInput.status, 3);
    EXPECT_NE(fromInput.err.find("Die Standardeingabe ist keine gültige zlt-Datei."), std::string::npos)
        << fromInput.err;

    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    RunOptions full = InFolder(dir);
    // Writing to /dev/full fails with ENOSPC on Linux, which must produce the message about a full
    // disk, naming standard output.
    full.stdoutPath = "/dev/full";
    const RunResult toOutput = RunCli({"brief.txt", "-"}, full);
    EXPECT_EQ(toOutput.status, 3);
    EXPECT_NE(toOutput.err.find("Die Standardausgabe konnte nicht vollständig geschrieben werden, weil auf dem "
                                "Datenträger kein Platz mehr ist. Was die Standardausgabe bis dahin erhielt, ist "
                                "unvollständig."),
              std::string::npos)
        << toOutput.err;
    // Neither message may call a stream „-“, the name under which it was given.
    for (const RunResult* result : {&fromInput, &toOutput}) {
        EXPECT_EQ(result->err.find("„-“"), std::string::npos) << result->err;
    }
}

// ---------------------------------------------------------------------------
// The terminal: encrypted bytes never go to it; the well-known key setting
// is named before it is used

struct TerminalOutputCase {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::string> input;
    bool refused;
};

class CliTerminalOutput : public testing::TestWithParam<TerminalOutputCase> {};

TEST_P(CliTerminalOutput, EncryptedBytesAreRefusedPlainTextShown)
{
    const TerminalOutputCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "brief.txt", "Lieber Hans");
    // brief.zlt is made with KeyFor(RAVOLK, PI_DIGITS, "x"), which the options -n 314159 and the
    // key file holding "x" must reproduce, so the one accepted case can decrypt it.
    WriteZlt(dir / "brief.zlt", "brief.txt", "Lieber Hans", KeyFor(RAVOLK, PI_DIGITS, "x"));
    WriteFile(dir / "schluessel.txt", "x");
    RunOptions options = InFolder(dir);
    options.stdoutIsTerminal = true;
    options.input = c.input;
    const RunResult result = RunCli(Concat({"-n", "314159", "-s", "schluessel.txt"}, c.args), options);
    // Refused runs end with status 2, the usage status, and write neither to standard output nor
    // to the folder.
    if (c.refused) {
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err,
                  "zeltra-cli: Verschlüsselte Daten werden nicht auf dem Terminal ausgegeben. Leiten Sie die "
                  "Standardausgabe in eine Datei um (… > brief.zlt) oder geben Sie ein ZIEL an.\n");
        EXPECT_EQ(result.out, "");
    } else {
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "Lieber Hans");
    }
    // The same three files afterwards in every case: no zlt or text file is made beside them.
    EXPECT_EQ(dir.listing(), "brief.txt brief.zlt schluessel.txt");
}

// ExtensionGiven is refused like -e, because --endung asks for an encryption.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliTerminalOutput,
    testing::Values(TerminalOutputCase{"FileToTheTerminal", {"brief.txt", "-"}, std::nullopt, true},
                    TerminalOutputCase{"StandardInputEncrypted", {"-e", "-"}, "Lieber Hans", true},
                    TerminalOutputCase{"ExtensionGiven", {"--endung", "txt", "-", "-"}, "Lieber Hans", true},
                    TerminalOutputCase{"DecryptedToTheTerminal", {"brief.zlt", "-"}, std::nullopt, false}),
    CaseName<TerminalOutputCase>);

// A decryption shown on a terminal: text passes; bytes a terminal acts on
// (ESC sequences that retitle or clear it, other controls, C1 controls,
// bytes that are no UTF-8) are refused before anything is shown, from a
// file or from standard input.
struct ShownCase {
    const char* name;
    std::string plain;
    std::optional<std::string> shown; // what the terminal shows; none when refused
};

class CliDecryptedToATerminal : public testing::TestWithParam<ShownCase> {};

TEST_P(CliDecryptedToATerminal, ControlsRefusedTextShown)
{
    const ShownCase& c = GetParam();
    TempDir dir;
    WriteZlt(dir / "brief.zlt", "brief.txt", c.plain, KeyFor(RAVOLK, PI_DIGITS, "x"));
    WriteFile(dir / "schluessel.txt", "x");
    // Once from the named file and once with -d from standard input, which inputPath fills from
    // the same brief.zlt.
    const std::vector<std::vector<std::string>> calls = {{"brief.zlt", "-"}, {"-d", "-"}};
    for (const std::vector<std::string>& args : calls) {
        SCOPED_TRACE(args[0]);
        RunOptions options = InFolder(dir);
        options.stdoutIsTerminal = true;
        options.inputPath = dir / "brief.zlt";
        const RunResult result = RunCli(Concat({"-n", "314159", "-s", "schluessel.txt"}, args), options);
        if (c.shown) {
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.err, "");
            // Compared byte for byte with what the terminal shows, so the terminal's own changes
            // count; see TabsAndLineEnds.
            EXPECT_EQ(result.out, *c.shown);
        } else {
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.err, "zeltra-cli: Die entschlüsselten Daten sind kein reiner Text (sie enthalten "
                                  "Steuerzeichen oder Bytes, die kein UTF-8 sind) und werden nicht auf dem Terminal "
                                  "ausgegeben. Leiten Sie die Standardausgabe in eine Datei um (… > brief.txt) oder "
                                  "geben Sie ein ZIEL an.\n");
            EXPECT_EQ(result.out, "");
        }
        // Only the key file and the zlt file remain: a refusal leaves no partial brief.txt.
        EXPECT_EQ(dir.listing(), "brief.zlt schluessel.txt");
    }
}

// A fixed byte sequence of the given length from the 32-bit xorshift generator (shifts 13, 17, 5),
// keeping the low byte of each state; the constant seed gives every run the same bytes.
std::string RandomBytes(std::size_t length)
{
    std::string bytes(length, '\0');
    std::uint32_t state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state & 0xFF);
    }
    return bytes;
}

// TabsAndLineEnds shows the terminal's output translation: each "\n" reaches the screen as "\r\n",
// so "drei\r\n" appears as "drei\r\r\n". A "\r" before "\n" passes, while a lone "\r" as in
// CarriageReturnAlone is refused. EscapeAtTheEnd puts the escape after 70000 plain bytes, so
// nothing may be shown before the whole text is checked. C1ControlInUtf8 is U+009B as 0xC2 0x9B;
// Overlong, Surrogate and CutOff are ill-formed UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliDecryptedToATerminal,
    testing::Values(ShownCase{"Text", "Grüße aus Köln: 3 € – fertig. 日本", "Grüße aus Köln: 3 € – fertig. 日本"},
                    ShownCase{"Empty", "", ""},
                    ShownCase{"TabsAndLineEnds", "eins\tzwei\ndrei\r\n", "eins\tzwei\r\ndrei\r\r\n"},
                    ShownCase{"TitleAndClear", "\x1b]0;gehackt\x07\x1b[2JHallo", std::nullopt},
                    ShownCase{"EscapeAtTheEnd", std::string(70000, 'a') + "\x1b[2J", std::nullopt},
                    ShownCase{"Backspace", "ab\bc", std::nullopt}, ShownCase{"Bell", "a\x07", std::nullopt},
                    ShownCase{"CarriageReturnAlone", "sicher\rgefahr", std::nullopt},
                    ShownCase{"Delete", "a\x7f", std::nullopt}, ShownCase{"Nul", std::string("a\0b", 3), std::nullopt},
                    ShownCase{"C1ControlInUtf8",
                              "a\xc2\x9b"
                              "2J",
                              std::nullopt},
                    ShownCase{"NotUtf8", "a\xff\xfe", std::nullopt}, ShownCase{"Overlong", "\xc0\xaf", std::nullopt},
                    ShownCase{"Surrogate", "\xed\xa0\x80", std::nullopt},
                    ShownCase{"CutOff", "ab\xe2\x82", std::nullopt},
                    ShownCase{"RandomMebibyte", RandomBytes(1 << 20), std::nullopt}),
    CaseName<ShownCase>);

// ---------------------------------------------------------------------------
// Standard output read by a program that ended (| head): nothing to say to
// anyone, as with the tools of the system; the status stays 3

TEST(CliBrokenPipe, NoMessageAndTheStatusOfAFileThatCannotBeWritten)
{
    TempDir dir;
    // 200000 bytes, more than a default Linux pipe buffer holds, so a decryption to a pipe with no
    // reader cannot finish before a write fails.
    WriteZlt(dir / "gross.zlt", "gross.txt", zeltra::test::PatternBytes(200000, 5));
    WriteZlt(dir / "alt.zlt", "alt.txt", "alt");
    // Three kinds of run, each expected to end with status 3 and no message once the reader of
    // standard output is gone.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"gross.zlt", "-"}, {"--pruefen", "alt.zlt", "gross.zlt"}, {"--schluessel"}}) {
        SCOPED_TRACE(args.front());
        RunOptions options = InFolder(dir);
        options.outputReaderGone = true;
        const RunResult result = RunCli(args, options);
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.err, "");
    }
    // None of the runs leaves a file in the folder.
    EXPECT_EQ(dir.listing(), "alt.zlt gross.zlt");
}

} // namespace
