// SPDX-License-Identifier: GPL-3.0-or-later
// zeltra-cli run end to end: the progress bar, and the signals that end a run
// or the reading of the key setting.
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
// Progress bar: only on a terminal

TEST(CliProgress, BarOnlyWhenStandardErrorIsATerminal)
{
    TempDir dir;
    MakeSparseFile(dir / "gross.bin", 64 << 20);

    const RunResult toFile = RunCli({"gross.bin", "datei.zlt"}, InFolder(dir));
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.err, "zeltra-cli: Verschlüsselt: gross.bin -> datei.zlt\n");

    RunOptions terminal = InFolder(dir);
    terminal.stderrIsTerminal = true;
    const RunResult toTerminal = RunCli({"gross.bin", "terminal.zlt"}, terminal);
    ASSERT_EQ(toTerminal.status, 0) << toTerminal.err;
    // Whole percent of the bytes done, never ahead, drawn whenever the figure
    // changes (3 MiB of 64 are 4.7 %); the bar of 40 columns filled alike.
    const auto bar = [](int filled) { return "[" + std::string(filled, '#') + std::string(40 - filled, '-') + "]"; };
    for (const std::string& line : {bar(0) + "   1 %  1 von 64 MiB", bar(1) + "   4 %  3 von 64 MiB",
                                    bar(20) + "  50 %  32 von 64 MiB", bar(40) + " 100 %  64 von 64 MiB"}) {
        EXPECT_NE(toTerminal.err.find("\r" + line + "\033[K"), std::string::npos) << line << "\n" << toTerminal.err;
    }
    EXPECT_NE(toTerminal.err.find("zeltra-cli: Verschlüsselt: gross.bin -> terminal.zlt"), std::string::npos);
    EXPECT_EQ(DifferenceOfFiles(dir / "datei.zlt", dir / "terminal.zlt"), "");
}

// ---------------------------------------------------------------------------
// SIGINT, SIGTERM, SIGHUP and SIGQUIT during a transform

struct SignalCase {
    const char* name;
    int signal;
    int shellStatus;  // what a shell shows: 128 + signal
    const char* said; // how the program tells it, in words the person knows
};

class CliSignal : public testing::TestWithParam<SignalCase> {};

// Waits until the process writes its temporary file in folder.
bool AwaitWriting(const Child& child, const fs::path& folder, const std::string& skip)
{
    return WaitUntil([&] { return FileBeingWritten(child.pid(), folder, skip, 1 << 20).has_value(); }, PROMPT_WAIT);
}

// A run under way shows its progress bar on the terminal; the first figure
// above 0 % means the target is being written.
constexpr const char* UNDER_WAY = "  1 %";

RunOptions OnTerminal(const TempDir& dir)
{
    RunOptions options = InFolder(dir);
    options.stderrIsTerminal = true;
    return options;
}

// The program cleans up and then ends by the signal itself, so that whoever
// started it sees the signal, not an exit status; nothing is left, not even a
// core file (which would hold the key setting) after SIGQUIT.
TEST_P(CliSignal, StopsCleanlyAndEndsByTheSignal)
{
    const SignalCase& c = GetParam();
    TempDir dir;
    fs::create_directory(dir / "ziel");
    MakeSparseFile(dir / "gross.bin", std::int64_t{1} << 30);
    WriteFile(dir / "ziel/gross.zlt", "alt");
    RunOptions options = OnTerminal(dir);
    options.coreDumps = true;

    Child child({"--ersetzen", "gross.bin", "ziel/gross.zlt"}, options);
    ASSERT_TRUE(child.WaitForTerminalText(UNDER_WAY)) << "no progress seen";
    child.Signal(c.signal);
    const RunResult result = child.Wait();

    EXPECT_EQ(result.status, 1000 + c.signal) << result.err;
    EXPECT_NE(result.err.find(std::string("zeltra-cli: ") + c.said + " Die Schlüsselung wurde abgebrochen."),
              std::string::npos)
        << result.err;
    EXPECT_EQ(DifferenceFromBytes(dir / "ziel/gross.zlt", "alt"), "");
    EXPECT_EQ(FolderEntries(dir / "ziel"), std::vector<std::string>{"gross.zlt"});
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"gross.bin", "ziel"}));
}

// The shell shows 128 + signal, as it did when the program exited with it.
TEST_P(CliSignal, ShellShowsTheStatusOfTheSignal)
{
    const SignalCase& c = GetParam();
    TempDir dir;
    MakeSparseFile(dir / "gross.bin", std::int64_t{1} << 30);
    RunOptions options = OnTerminal(dir);
    options.program = "/bin/sh";

    Child shell({"-c", "\"$0\" gross.bin; echo \"Status $?\"", ZELTRA_CLI_PATH}, options);
    ASSERT_TRUE(shell.WaitForTerminalText(UNDER_WAY)) << "no progress seen";
    // The signal goes to the program alone, not to the shell.
    std::string children;
    std::ifstream(fs::path("/proc") / std::to_string(shell.pid()) / "task" / std::to_string(shell.pid()) /
                  "children") >>
        children;
    ASSERT_FALSE(children.empty());
    kill(std::stoi(children), c.signal);
    const RunResult result = shell.Wait();

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Status " + std::to_string(c.shellStatus) + "\n");
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"gross.bin"});
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliSignal,
    testing::Values(SignalCase{"SIGINT", SIGINT, 130, "Abgebrochen (Strg+C)."},
                    SignalCase{"SIGTERM", SIGTERM, 143, "Beendet (SIGTERM, vom System oder einem anderen Programm)."},
                    SignalCase{"SIGHUP", SIGHUP, 129, "Beendet (SIGHUP, das Terminal wurde geschlossen)."},
                    SignalCase{"SIGQUIT", SIGQUIT, 131, "Abgebrochen (Strg+\\, SIGQUIT)."}),
    CaseName<SignalCase>);

// The progress bar of --mehrere names the file being worked on, escaped as
// messages are: a C1 control would steer the terminal, a direction override
// would turn "rechnung<RLO>gpj.exe" into "rechnungexe.jpg".
TEST(CliProgressBar, LabelShowsNamesEscaped)
{
    TempDir dir;
    const std::vector<std::pair<std::string, std::string>> names = {
        {"a\u009B2J.txt", "a\\xc2\\x9b2J.txt"},
        {"rechnung\u202Egpj.exe", "rechnung\\u{202e}gpj.exe"},
    };
    std::vector<std::string> args{"--mehrere"};
    for (const auto& [name, shown] : names) {
        WriteFile(dir / name, "Inhalt");
        args.push_back(name);
    }
    const RunResult result = RunCli(args, OnTerminal(dir));
    EXPECT_EQ(result.status, 0) << result.err;
    for (const auto& [name, shown] : names) {
        // The label follows the figures of the bar; a file under 1 KiB in bytes.
        EXPECT_NE(result.err.find("Bytes  " + shown), std::string::npos) << result.err;
    }
    EXPECT_EQ(result.err.find("\u009B"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("\u202E"), std::string::npos) << result.err;
}

// ---------------------------------------------------------------------------
// SIGQUIT while the key setting is read

// The real user of a process, from the kernel's account of it.
std::optional<uid_t> ProcessUser(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Uid:", 0) == 0) {
            return static_cast<uid_t>(std::stoul(line.substr(4)));
        }
    }
    return std::nullopt;
}

// The owner of the files in /proc/PID: the process's user while it is
// dumpable, root once it is not.
std::optional<uid_t> ProcFilesOwner(pid_t pid)
{
    struct stat st {};
    if (stat(("/proc/" + std::to_string(pid) + "/status").c_str(), &st) != 0) {
        return std::nullopt;
    }
    return st.st_uid;
}

struct KeyReadCase {
    const char* name;
    std::vector<std::string> args;
    std::string input; // the first part of the key input; the rest never comes
};

class CliKeyReadSignal : public testing::TestWithParam<KeyReadCase> {};

// The program has read part of the key input from a pipe that stays open
// and waits for the rest; it runs as a user other than root, with core files
// allowed in its folder. It is non-dumpable already, and SIGQUIT ends it by
// the signal, as a shell expects (131), without a core file that would hold
// what it read.
TEST_P(CliKeyReadSignal, NonDumpableAndSigquitLeavesNoCore)
{
    const KeyReadCase& c = GetParam();
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    WriteFile(dir / "brief.txt", "Inhalt");
    RunOptions options = Unprivileged(dir);
    options.coreDumps = true;
    options.inputPipe = true;

    Child child(c.args, options);
    child.Feed(c.input);
    ASSERT_TRUE(child.AwaitInputTaken()) << "the key input was not read";
    const std::optional<uid_t> user = ProcessUser(child.pid());
    ASSERT_TRUE(user.has_value());
    ASSERT_NE(*user, 0U) << "the check below needs a program that does not run as root";
    EXPECT_EQ(ProcFilesOwner(child.pid()), std::optional<uid_t>(0)) << "the program is dumpable";
    child.Signal(SIGQUIT);
    const RunResult result = child.Wait();

    EXPECT_EQ(result.status, 1000 + SIGQUIT) << result.err;
    EXPECT_FALSE(result.coreDumped);
    EXPECT_EQ(dir.listing(), "brief.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliKeyReadSignal,
    testing::Values(KeyReadCase{"KeyFile", {"--schluessel-datei", "-", "brief.txt"}, "Sommer2026!"},
                    KeyReadCase{"SettingFile",
                                {"--einstellung-datei", "-", "brief.txt"},
                                "walze=QWERTZ\nnummer=314159\nkennwort=Sommer2026!\n"}),
    CaseName<KeyReadCase>);

// ---------------------------------------------------------------------------
// SIGKILL, which no program can handle, during a transform

bool FolderTakesUnnamedFiles(const fs::path& folder)
{
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

// The result has no name until it is complete, so even a killed run leaves
// nothing behind: no partial target, no temporary file.
TEST(CliKill, LeavesNoFileWhereTheFileSystemHasUnnamedFiles)
{
    TempDir dir;
    fs::create_directory(dir / "ziel");
    if (!FolderTakesUnnamedFiles(dir / "ziel")) {
        GTEST_SKIP() << "the temporary folder's file system has no O_TMPFILE";
    }
    if (!SeesOpenFiles()) {
        GTEST_SKIP() << OPEN_FILES_UNSEEN;
    }
    MakeSparseFile(dir / "gross.bin", std::int64_t{512} << 20);

    Child child({"gross.bin", "ziel/gross.zlt"}, InFolder(dir));
    ASSERT_TRUE(AwaitWriting(child, dir.path() / "ziel", "gross.zlt")) << "no temporary file seen";
    child.Signal(SIGKILL);
    const RunResult result = child.Wait();

    EXPECT_EQ(result.status, 1000 + SIGKILL);
    EXPECT_EQ(FolderEntries(dir / "ziel"), std::vector<std::string>{});
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"gross.bin", "ziel"}));
}

// Ctrl+C reaches the whole job; a shell loop over files stops there instead
// of going on with the next file, because the program ended by SIGINT.
TEST(CliSignal, CtrlCStopsAShellLoop)
{
    TempDir dir;
    MakeSparseFile(dir / "eins.bin", std::int64_t{1} << 30);
    WriteFile(dir / "zwei.bin", "klein");
    RunOptions options = OnTerminal(dir);
    options.program = "/bin/bash";
    options.ownProcessGroup = true;

    Child loop({"-c", "for f in eins.bin zwei.bin; do \"$0\" \"$f\"; done; echo fertig", ZELTRA_CLI_PATH}, options);
    ASSERT_TRUE(loop.WaitForTerminalText(UNDER_WAY)) << "no progress seen";
    loop.SignalGroup(SIGINT);
    const RunResult result = loop.Wait();

    EXPECT_EQ(result.status, 1000 + SIGINT) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"eins.bin", "zwei.bin"}));
}

TEST_P(CliSignal, BatchKeepsFinishedFilesAndLeavesNothingOfTheCurrentOne)
{
    const SignalCase& c = GetParam();
    if (!SeesOpenFiles()) {
        GTEST_SKIP() << OPEN_FILES_UNSEEN;
    }
    TempDir dir;
    fs::create_directory(dir / "aus");
    WriteFile(dir / "klein.txt", "klein");
    MakeSparseFile(dir / "gross.bin", std::int64_t{1} << 30);
    WriteFile(dir / "danach.txt", "danach");

    Child child({"--mehrere", "--ziel-ordner", "aus", "klein.txt", "gross.bin", "danach.txt"}, InFolder(dir));
    ASSERT_TRUE(AwaitWriting(child, dir.path() / "aus", "klein.zlt")) << "no temporary file seen";
    child.Signal(c.signal);
    const RunResult result = child.Wait();

    EXPECT_EQ(result.status, 1000 + c.signal) << result.err;
    EXPECT_TRUE(Contains(result.err, std::string(c.said) + " „gross.bin“: ")) << result.err;
    // The interrupted file and the one never begun.
    EXPECT_EQ(LastLine(result.err),
              "zeltra-cli: 0 entschlüsselt, 1 verschlüsselt, 0 Fehler, 2 nicht bearbeitet (abgebrochen)");
    EXPECT_TRUE(ReadFile(dir / "aus/klein.zlt") == ExpectedZlt("klein.txt", "klein", DefaultKey()));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir / "aus")) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"klein.zlt"});
}

} // namespace
