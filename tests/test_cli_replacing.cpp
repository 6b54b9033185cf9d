// SPDX-License-Identifier: GPL-3.0-or-later
// zeltra-cli run end to end: an existing target, replaced only when agreed to,
// and the world changing during a run.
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
// An existing target: replaced only with --ersetzen or after "j" at the
// terminal; without a terminal refused with status 3, nothing written

const std::string EDITED = "Der Brief, seither bearbeitet.";
const std::string QUESTION = "zeltra-cli: Die Datei „brief.txt“ existiert bereits. Ersetzen? [j/N] ";
const std::string NOT_REPLACED =
    "Die Datei „brief.txt“ existiert bereits und wurde nicht ersetzt. Mit --ersetzen wird sie ohne Rückfrage "
    "ersetzt.";
// After the person declined.
const std::string NOTHING_WRITTEN = "zeltra-cli: Nichts geschrieben; „brief.txt“ bleibt unverändert.";

// brief.zlt holds an older brief.txt; brief.txt has been edited since.
void WriteOlderZltOverEditedBrief(const TempDir& dir)
{
    WriteFile(dir / "brief.txt", "Der Brief, wie er damals war.");
    ASSERT_EQ(RunCli({"brief.txt"}, InFolder(dir)).status, 0);
    WriteFile(dir / "brief.txt", EDITED);
}

enum class Terminal { None, Controlling, NotControlling };

struct ReplaceCase {
    const char* name;
    std::vector<std::string> options;
    Terminal terminal;
    std::vector<std::string> typed; // one answer for each time the question is asked; none: not expected
    bool replaced;
};

class CliReplace : public testing::TestWithParam<ReplaceCase> {};

TEST_P(CliReplace, OnlyWithTheOptionOrAYesAtTheTerminal)
{
    const ReplaceCase& c = GetParam();
    TempDir dir;
    WriteOlderZltOverEditedBrief(dir);
    const std::string before = dir.listing();
    RunOptions options = InFolder(dir);
    options.controllingTerminal = c.terminal == Terminal::Controlling;
    options.stderrIsTerminal = c.terminal == Terminal::NotControlling;

    Child child(Concat(c.options, {"brief.zlt"}), options);
    for (std::size_t i = 0; i < c.typed.size(); ++i) {
        ASSERT_TRUE(child.AwaitOnTerminal(QUESTION, i + 1));
        child.Type(c.typed[i]);
    }
    const RunResult result = child.Wait();

    EXPECT_EQ(Occurrences(result.err, "Ersetzen?"), c.typed.size()) << result.err;
    // An answer not understood is explained before the question comes again.
    EXPECT_EQ(Occurrences(result.err, "Bitte mit j (ja) oder n (nein) antworten."),
              c.typed.empty() ? 0 : c.typed.size() - 1)
        << result.err;
    EXPECT_EQ(dir.listing(), before);
    if (c.replaced) {
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.err.find("zeltra-cli: Entschlüsselt: brief.zlt -> brief.txt"), std::string::npos)
            << result.err;
        EXPECT_EQ(ReadFile(dir / "brief.txt"), "Der Brief, wie er damals war.");
    } else {
        EXPECT_EQ(result.status, 3) << result.err;
        // Declined: said once, without the error about the existing file.
        EXPECT_EQ(result.err.find(NOT_REPLACED) != std::string::npos, c.typed.empty()) << result.err;
        EXPECT_EQ(result.err.find(NOTHING_WRITTEN) != std::string::npos, !c.typed.empty()) << result.err;
        EXPECT_EQ(ReadFile(dir / "brief.txt"), EDITED);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliReplace,
    testing::Values(ReplaceCase{"NoTerminal", {}, Terminal::None, {}, false},
                    ReplaceCase{"Ersetzen", {"--ersetzen"}, Terminal::None, {}, true},
                    ReplaceCase{"ErsetzenAsksNothing", {"--ersetzen"}, Terminal::Controlling, {}, true},
                    ReplaceCase{"AnswerJ", {}, Terminal::Controlling, {"j\n"}, true},
                    ReplaceCase{"AnswerCapitalJ", {}, Terminal::Controlling, {"J\n"}, true},
                    ReplaceCase{"AnswerJa", {}, Terminal::Controlling, {"Ja\n"}, true},
                    ReplaceCase{"AnswerN", {}, Terminal::Controlling, {"n\n"}, false},
                    ReplaceCase{"AnswerNein", {}, Terminal::Controlling, {" Nein \n"}, false},
                    ReplaceCase{"EmptyLine", {}, Terminal::Controlling, {"\n"}, false},
                    ReplaceCase{"OtherWordThenJ", {}, Terminal::Controlling, {"jein\n", "j\n"}, true},
                    ReplaceCase{"YesThenN", {}, Terminal::Controlling, {"yes\n", "n\n"}, false},
                    // "alle" answers for several files only.
                    ReplaceCase{"AllForOneFile", {}, Terminal::Controlling, {"a\n", "x\n", "j\n"}, true},
                    ReplaceCase{"EndOfInput", {}, Terminal::Controlling, {"\x04"}, false},
                    // A terminal that is only written to has nobody at it.
                    ReplaceCase{"TerminalOfNoSession", {}, Terminal::NotControlling, {}, false}),
    CaseName<ReplaceCase>);

// Two files that derive the same target: the second does not overwrite the
// first.
TEST(CliReplace, SecondEncryptionIntoTheSameNameIsRefused)
{
    TempDir dir;
    WriteFile(dir / "bericht.2023.txt", "2023");
    WriteFile(dir / "bericht.2024.txt", "2024");
    ASSERT_EQ(RunCli({"bericht.2023.txt"}, InFolder(dir)).status, 0);
    const std::string first = ReadFile(dir / "bericht.zlt");

    const RunResult second = RunCli({"bericht.2024.txt"}, InFolder(dir));
    EXPECT_EQ(second.status, 3);
    EXPECT_NE(second.err.find("Die Datei „bericht.zlt“ existiert bereits"), std::string::npos) << second.err;
    EXPECT_EQ(ReadFile(dir / "bericht.zlt"), first);
    EXPECT_EQ(dir.listing(), "bericht.2023.txt bericht.2024.txt bericht.zlt");
}

// The key is checked first: a wrong key is status 1 and nothing is asked.
TEST(CliReplace, WrongKeyAsksNothing)
{
    TempDir dir;
    WriteOlderZltOverEditedBrief(dir);
    RunOptions terminal = InFolder(dir);
    terminal.controllingTerminal = true;

    const RunResult result = RunCli({"--nummer", "123456", "brief.zlt"}, terminal);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.find("Ersetzen?"), std::string::npos) << result.err;
    const std::string wrongKey = WrongKey("brief.zlt");
    // The terminal ends the line with "\r\n".
    EXPECT_NE(result.err.find(wrongKey.substr(0, wrongKey.size() - 1)), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(dir / "brief.txt"), EDITED);
}

// Strg+C while the question waits ends the program by the signal, as during
// a transform.
TEST(CliReplace, InterruptedQuestionKeepsTheFile)
{
    TempDir dir;
    WriteOlderZltOverEditedBrief(dir);
    const std::string before = dir.listing();
    RunOptions terminal = InFolder(dir);
    terminal.controllingTerminal = true;

    Child child({"brief.zlt"}, terminal);
    ASSERT_TRUE(child.AwaitOnTerminal(QUESTION));
    child.Signal(SIGINT);
    const RunResult result = child.Wait();

    EXPECT_EQ(result.status, 1000 + SIGINT) << result.err;
    EXPECT_NE(result.err.find("Abgebrochen (Strg+C)."), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(dir / "brief.txt"), EDITED);
    EXPECT_EQ(dir.listing(), before);
}

// The check value is a sum of character codes: the same key text with two
// characters swapped passes it and decrypts to wrong bytes, with status 0.
// Only the refusal to replace keeps the edited file.
TEST(CliReplace, SwappedKeyTextPassesTheCheckAndTheFileSurvives)
{
    TempDir dir;
    const std::string original = "Der Brief, wie er damals war.";
    WriteFile(dir / "brief.txt", original);
    WriteFile(dir / "richtig.txt", "Zeltra");
    WriteFile(dir / "vertauscht.txt", "eZltra");
    ASSERT_EQ(RunCli({"--kennwort-datei", "richtig.txt", "brief.txt"}, InFolder(dir)).status, 0);
    WriteFile(dir / "brief.txt", EDITED);

    const RunResult over = RunCli({"--kennwort-datei", "vertauscht.txt", "brief.zlt"}, InFolder(dir));
    EXPECT_EQ(over.status, 3) << over.err;
    EXPECT_EQ(ReadFile(dir / "brief.txt"), EDITED);

    const RunResult fresh = RunCli({"--kennwort-datei", "vertauscht.txt", "brief.zlt", "anders.txt"}, InFolder(dir));
    EXPECT_EQ(fresh.status, 0) << fresh.err;
    EXPECT_EQ(fresh.err, "zeltra-cli: Entschlüsselt: brief.zlt -> anders.txt\n");
    const std::string wrong = ReadFile(dir / "anders.txt");
    EXPECT_EQ(wrong.size(), original.size());
    EXPECT_NE(wrong, original);
}

// ---------------------------------------------------------------------------
// The world changing during a run: standard input keeps the run open until
// the test ends it, so that the change comes after the run has begun and
// before its result has a name

const std::string APPEARED = "Ein Brief, gespeichert während des Laufs.";

// Waits until the program has begun its run into folder: its temporary file
// holds the header.
bool AwaitBegun(const Child& child, const fs::path& folder)
{
    return WaitUntil([&] { return FileBeingWritten(child.pid(), folder, "", zeltra::HEADER_LENGTH).has_value(); },
                     PROMPT_WAIT);
}

RunOptions FromPipe(const TempDir& dir)
{
    RunOptions options = InFolder(dir);
    options.inputPipe = true;
    return options;
}

// A file saved under the target name while the run works is kept: without a
// terminal there is nobody to ask, and the program ends with status 3.
TEST(CliRace, TargetAppearingDuringTheRunIsKept)
{
    if (!SeesOpenFiles()) {
        GTEST_SKIP() << OPEN_FILES_UNSEEN;
    }
    TempDir dir;
    Child child({"-e", "-", "brief.zlt"}, FromPipe(dir));
    child.Feed(zeltra::test::PatternBytes(100000));
    ASSERT_TRUE(AwaitBegun(child, dir.path())) << "the run did not begin";
    WriteFile(dir / "brief.zlt", APPEARED);
    child.EndInput();
    const RunResult result = child.Wait();

    EXPECT_EQ(result.status, 3) << result.err;
    EXPECT_NE(result.err.find("Die Datei „brief.zlt“ existiert bereits und wurde nicht ersetzt."), std::string::npos)
        << result.err;
    EXPECT_EQ(ReadFile(dir / "brief.zlt"), APPEARED);
    EXPECT_EQ(dir.listing(), "brief.zlt");
}

// Two runs for one missing name: the first to finish keeps it, the second
// does not replace it.
TEST(CliRace, TwoRunsForOneNameTheLaterDoesNotReplace)
{
    if (!SeesOpenFiles()) {
        GTEST_SKIP() << OPEN_FILES_UNSEEN;
    }
    TempDir dir;
    Child first({"-e", "-", "bericht.zlt"}, FromPipe(dir));
    Child second({"-e", "-", "bericht.zlt"}, FromPipe(dir));
    ASSERT_TRUE(AwaitBegun(first, dir.path()));
    ASSERT_TRUE(AwaitBegun(second, dir.path()));
    first.Feed("2023");
    first.EndInput();
    const RunResult firstResult = first.Wait();
    second.Feed("2024");
    second.EndInput();
    const RunResult secondResult = second.Wait();

    EXPECT_EQ(firstResult.status, 0) << firstResult.err;
    EXPECT_EQ(secondResult.status, 3) << secondResult.err;
    EXPECT_EQ(ReadFile(dir / "bericht.zlt"), ExpectedZlt("___", "2023", DefaultKey()));
    EXPECT_EQ(dir.listing(), "bericht.zlt");
}

// The target's folder swapped for a link to another folder during the run:
// the result goes into the folder named at the start, the other one gets
// nothing.
TEST(CliRace, FolderSwappedForALinkGetsNothing)
{
    if (!SeesOpenFiles()) {
        GTEST_SKIP() << OPEN_FILES_UNSEEN;
    }
    TempDir dir;
    fs::create_directory(dir / "ordner");
    fs::create_directory(dir / "geschuetzt");
    WriteFile(dir / "geschuetzt/brief.zlt", "gehört einem anderen");
    Child child({"-e", "-", "ordner/brief.zlt"}, FromPipe(dir));
    ASSERT_TRUE(AwaitBegun(child, dir.path() / "ordner"));
    fs::rename(dir / "ordner", dir / "ordner.alt");
    fs::create_directory_symlink(dir / "geschuetzt", dir / "ordner");
    child.Feed("Inhalt");
    child.EndInput();
    const RunResult result = child.Wait();

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile(dir / "geschuetzt/brief.zlt"), "gehört einem anderen");
    EXPECT_EQ(FolderEntries(dir / "geschuetzt"), std::vector<std::string>{"brief.zlt"});
    EXPECT_EQ(ReadFile(dir / "ordner.alt/brief.zlt"), ExpectedZlt("___", "Inhalt", DefaultKey()));
}

// Strg+C while the run waits for its standard input: no target, and the
// program ends by the signal.
TEST(CliRace, CtrlCWhileStandardInputWaits)
{
    if (!SeesOpenFiles()) {
        GTEST_SKIP() << OPEN_FILES_UNSEEN;
    }
    TempDir dir;
    Child child({"-e", "-", "brief.zlt"}, FromPipe(dir));
    child.Feed("Der Anfang");
    ASSERT_TRUE(AwaitBegun(child, dir.path()));
    child.Signal(SIGINT);
    const RunResult result = child.Wait();

    EXPECT_EQ(result.status, 1000 + SIGINT) << result.err;
    EXPECT_NE(result.err.find("Abgebrochen (Strg+C)."), std::string::npos) << result.err;
    EXPECT_EQ(dir.listing(), "");
}

// Strg+C while standard output is a pipe that nobody reads on: the write
// waiting for room ends, and so does the program, by the signal. (Before,
// it went on waiting until the reader ended.) A source file moves on two
// threads, standard input on one writer thread.
TEST(CliRace, CtrlCWhileStandardOutputStalls)
{
    TempDir dir;
    MakeSparseFile(dir / "gross.bin", 64 << 20);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool fromInput;
    };
    const Case cases[] = {{"file to standard output", {"gross.bin", "-"}, false},
                          {"standard input to standard output", {"-e", "-", "-"}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options = InFolder(dir);
        options.stalledOutput = true;
        if (c.fromInput) {
            options.inputPath = dir / "gross.bin";
        }
        Child child(c.args, options);
        WaitUntil([&] { return child.OutputFull(); }, PROMPT_WAIT);
        ASSERT_TRUE(child.OutputFull()) << "standard output never filled up";
        child.Signal(SIGINT);
        const RunResult result = child.Wait();

        EXPECT_EQ(result.status, 1000 + SIGINT) << result.err;
        EXPECT_NE(result.err.find("Abgebrochen (Strg+C). Die Schlüsselung wurde abgebrochen."), std::string::npos)
            << result.err;
        EXPECT_EQ(dir.listing(), "gross.bin");
    }
}

// zeltra-cli -d - - < a.zlt >> a.zlt would append what it reads to what it
// reads: refused before anything is written.
TEST(CliRace, StandardInputAndOutputOnOneFileAreRefused)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    ASSERT_EQ(RunCli({"brief.txt"}, InFolder(dir)).status, 0);
    const std::string zlt = ReadFile(dir / "brief.zlt");
    RunOptions options = InFolder(dir);
    options.inputPath = dir / "brief.zlt";
    options.stdoutPath = dir / "brief.zlt";
    options.appendStdout = true;
    const RunResult result = RunCli({"-d", "-", "-"}, options);

    EXPECT_EQ(result.status, 3) << result.err;
    EXPECT_EQ(result.err, "zeltra-cli: Standardeingabe und Standardausgabe sind dieselbe Datei: Sie würde "
                          "überschrieben, während sie gelesen wird. Leiten Sie die Ausgabe in eine andere Datei um.\n");
    EXPECT_EQ(ReadFile(dir / "brief.zlt"), zlt);
}

// ---------------------------------------------------------------------------
// --mehrere at the terminal: the question about an existing target takes
// "a" (alle) and "k" (keine) for the files that follow; a declined file is
// skipped, not an error, and still not replaced (status 3); one declined
// with "n" is told in a line, those after "k" only in the summary

struct BatchAnswerCase {
    const char* name;
    std::vector<std::string> typed; // one answer for each time the question is asked
    std::string replaced;           // for each target: "j" replaced, "n" declined one by one, "k" by "keine"
    const char* summary;
    int status;
};

class CliBatchAnswers : public testing::TestWithParam<BatchAnswerCase> {};

TEST_P(CliBatchAnswers, AllNoneOrOneByOne)
{
    const BatchAnswerCase& c = GetParam();
    TempDir dir;
    const std::vector<std::string> names{"a", "b", "c"};
    for (const std::string& name : names) {
        WriteFile(dir / (name + ".txt"), "neu " + name);
        WriteFile(dir / (name + ".zlt"), "alt");
    }
    RunOptions options = InFolder(dir);
    options.controllingTerminal = true;
    Child child({"-n", "314159", "--mehrere", "a.txt", "b.txt", "c.txt"}, options);
    for (std::size_t i = 0; i < c.typed.size(); ++i) {
        ASSERT_TRUE(child.AwaitOnTerminal("Ersetzen? [j/N, a = alle, k = keine] ", i + 1));
        child.Type(c.typed[i]);
    }
    const RunResult result = child.Wait();

    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(Occurrences(result.err, "Ersetzen?"), c.typed.size()) << result.err;
    EXPECT_TRUE(Contains(result.err, c.summary)) << result.err;
    EXPECT_FALSE(Contains(result.err, "wurde nicht ersetzt")) << result.err;
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const bool replaced = c.replaced[i] == 'j';
        EXPECT_EQ(ReadFile(dir / (names[i] + ".zlt")) == "alt", !replaced);
        EXPECT_EQ(Contains(result.err, "Nichts geschrieben; „" + names[i] + ".zlt“ bleibt unverändert."),
                  c.replaced[i] == 'n')
            << result.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliBatchAnswers,
    testing::Values(
        BatchAnswerCase{"All", {"a\n"}, "jjj", "0 entschlüsselt, 3 verschlüsselt, 0 Fehler", 0},
        BatchAnswerCase{"AllInFull", {"Alle\n"}, "jjj", "0 entschlüsselt, 3 verschlüsselt, 0 Fehler", 0},
        BatchAnswerCase{"None", {"k\n"}, "kkk", "0 entschlüsselt, 0 verschlüsselt, 3 übersprungen, 0 Fehler", 3},
        BatchAnswerCase{"OneByOne",
                        {"j\n", "n\n", "vielleicht\n", "a\n"},
                        "jnj",
                        "0 entschlüsselt, 2 verschlüsselt, 1 übersprungen, 0 Fehler",
                        3},
        BatchAnswerCase{
            "NoThenNone", {"\n", "keine\n"}, "nkk", "0 entschlüsselt, 0 verschlüsselt, 3 übersprungen, 0 Fehler", 3}),
    CaseName<BatchAnswerCase>);

} // namespace
