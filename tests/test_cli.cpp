// zeltra-cli run end to end: the real program with real files in temporary
// folders, as a user runs it.
#include <fcntl.h>
#include <poll.h>
#include <grp.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "check_value.h"
#include "codepage.h"
#include "generators.h"
#include "keystream.h"
#include "known_answers.h"
#include "temp_dir.h"
#include "zlt_format.h"

namespace fs = std::filesystem;
using zeltra::test::ReadFile;
using zeltra::test::TempDir;
using zeltra::test::WriteFile;

namespace {

constexpr const char* WRONG_KEY = "Walzenstellung oder Schlüssel sind falsch\n";

// ---------------------------------------------------------------------------
// Running the program

struct RunOptions {
    std::string cwd;                  // working folder of the program
    std::optional<std::string> input; // standard input; /dev/null when empty
    std::string stdoutPath;           // where standard output goes; captured when empty
    bool stderrIsTerminal = false;    // standard error on a pseudo-terminal
    bool controllingTerminal = false; // that pseudo-terminal is the program's controlling terminal, as in a shell
    bool unprivileged = false;        // run as nobody when the tests run as root, so permissions apply
    long fileSizeLimit = 0;           // largest file the program may write, in bytes; 0 for no limit
};

struct RunResult {
    int status = -1; // exit status; 1000 + signal when killed by one
    std::string out;
    std::string err;
};

int StatusOf(int waitStatus)
{
    if (WIFEXITED(waitStatus)) {
        return WEXITSTATUS(waitStatus);
    }
    return WIFSIGNALED(waitStatus) ? 1000 + WTERMSIG(waitStatus) : -1;
}

// Root passes every permission check; a child that must meet them gives up
// root for the user nobody before it starts the program.
bool DropRoot()
{
    constexpr uid_t kNobody = 65534;
    return geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0);
}

// A file size limit makes every write past it fail with EFBIG, as a full
// disk makes it fail with ENOSPC.
bool LimitFileSize(long bytes)
{
    if (bytes <= 0) {
        return true;
    }
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// A new session whose controlling terminal is the one on standard error, as
// a login shell's children have it.
bool TakeTerminal()
{
    return setsid() >= 0 && ioctl(STDERR_FILENO, TIOCSCTTY, 0) == 0;
}

// Starts zeltra-cli with the given arguments. stdin, stdout and stderr are
// open descriptors that the child takes over.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, int in, int out, int err,
            const RunOptions& options)
{
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : all) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        // The program must see SIGINT and SIGTERM as a shell gives them,
        // even when this test runs as a background job that ignores them.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        if ((!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            dup2(err, 2) < 0 || (options.controllingTerminal && !TakeTerminal()) ||
            !LimitFileSize(options.fileSizeLimit) || (options.unprivileged && !DropRoot())) {
            _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

int OpenOrDie(const std::string& path, int flags)
{
    const int fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + path);
    }
    return fd;
}

// Waits up to two minutes for a pseudo-terminal's master side to have
// something to read (or to be closed); false when a hanging child shows
// nothing, so that the test fails instead of blocking the whole run.
bool TerminalReadable(int master)
{
    pollfd waiting{master, POLLIN, 0};
    int ready = 0;
    while ((ready = poll(&waiting, 1, 120000)) < 0 && errno == EINTR) {
    }
    return ready != 0;
}

// Reads a pseudo-terminal's master side until the child has closed the slave.
std::string DrainTerminal(int master)
{
    std::string text;
    std::array<char, 4096> buffer{};
    for (;;) {
        if (!TerminalReadable(master)) {
            return text;
        }
        const ssize_t got = read(master, buffer.data(), buffer.size());
        if (got > 0) {
            text.append(buffer.data(), static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            return text; // EIO once the child has gone
        }
    }
}

// Waits for a child; one that hangs is killed, so that the test fails with
// status 1000 + SIGKILL instead of blocking the whole run.
int WaitWithDeadline(pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    int waitStatus = 0;
    while (waitpid(pid, &waitStatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &waitStatus, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return waitStatus;
}

// A started program whose output goes to files of its own capture folder.
class Child {
public:
    Child(const std::vector<std::string>& args, const RunOptions& options)
    {
        if (options.input) {
            WriteFile(capture_ / "stdin", *options.input);
        }
        const int in = OpenOrDie(options.input ? capture_ / "stdin" : "/dev/null", O_RDONLY);
        const int out = OpenOrDie(options.stdoutPath.empty() ? capture_ / "stdout" : options.stdoutPath,
                                  O_WRONLY | O_CREAT | O_TRUNC);
        int err = -1;
        if (options.stderrIsTerminal || options.controllingTerminal) {
            int slave = -1;
            if (openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) {
                throw std::runtime_error("openpty failed");
            }
            fcntl(master_, F_SETFD, FD_CLOEXEC);
            fcntl(slave, F_SETFD, FD_CLOEXEC);
            err = slave;
        } else {
            err = OpenOrDie(capture_ / "stderr", O_WRONLY | O_CREAT | O_TRUNC);
        }
        pid_ = Spawn(ProgramFor(options), args, in, out, err, options);
        close(in);
        close(out);
        close(err);
        captureStdout_ = options.stdoutPath.empty();
    }

    // The build folder may lie where nobody cannot reach it (a private
    // temporary folder); an unprivileged run starts a copy from the capture
    // folder instead.
    std::string ProgramFor(const RunOptions& options) const
    {
        if (!options.unprivileged) {
            return ZELTRA_CLI_PATH;
        }
        const fs::path copy = capture_.path() / "zeltra-cli";
        fs::copy_file(ZELTRA_CLI_PATH, copy, fs::copy_options::overwrite_existing);
        fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        return copy.string();
    }

    ~Child()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) {
            close(master_);
        }
    }

    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void Signal(int signal) const { kill(pid_, signal); }

    // Types text at the terminal, as a person at the keyboard does.
    void Type(const std::string& text) const
    {
        ASSERT_EQ(write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Reads the terminal until it shows text; false when the program ended
    // without showing it.
    bool AwaitOnTerminal(const std::string& text)
    {
        std::array<char, 256> buffer{};
        while (shown_.find(text) == std::string::npos) {
            if (!TerminalReadable(master_)) {
                return false;
            }
            const ssize_t got = read(master_, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return false;
            }
            shown_.append(buffer.data(), static_cast<std::size_t>(got));
        }
        return true;
    }

    RunResult Wait()
    {
        RunResult result;
        if (master_ >= 0) {
            result.err = shown_ + DrainTerminal(master_);
        }
        const int waitStatus = WaitWithDeadline(pid_);
        pid_ = -1;
        result.status = StatusOf(waitStatus);
        result.out = captureStdout_ ? ReadFile(capture_ / "stdout") : std::string();
        if (master_ < 0) {
            result.err = ReadFile(capture_ / "stderr");
        }
        return result;
    }

private:
    TempDir capture_;
    pid_t pid_ = -1;
    int master_ = -1;
    std::string shown_; // what the terminal showed so far
    bool captureStdout_ = true;
};

RunResult RunCli(const std::vector<std::string>& args, const RunOptions& options = {})
{
    Child child(args, options);
    return child.Wait();
}

RunOptions InFolder(const TempDir& dir)
{
    RunOptions options;
    options.cwd = dir.path().string();
    return options;
}

// ---------------------------------------------------------------------------
// What the program should write, computed with the core

zeltra::KeySetting KeyFor(const std::array<unsigned char, 6>& letters, const std::array<int, 6>& digits,
                          const std::string& keyText)
{
    zeltra::KeySetting key;
    for (std::size_t i = 0; i < 6; ++i) {
        key.walze[i] = std::string(1, static_cast<char>(letters[i]));
        key.walzeNr[i] = std::to_string(digits[i]);
    }
    key.kennwort = keyText;
    return key;
}

const std::array<unsigned char, 6> RAVOLK{'R', 'A', 'V', 'O', 'L', 'K'};
const std::array<int, 6> ZEROS{0, 0, 0, 0, 0, 0};

zeltra::KeySetting DefaultKey()
{
    return KeyFor(RAVOLK, ZEROS, zeltra::KeyTextFromRotors(RAVOLK, ZEROS, 64));
}

// The whole zlt file for a source path (as given on the command line), its
// bytes and a key setting.
std::string ExpectedZlt(const std::string& sourcePath, const std::string& plain, const zeltra::KeySetting& key)
{
    const zeltra::Keystream upper = zeltra::UpperKeystream(zeltra::KeyGen(key));
    std::string payload = plain;
    for (std::size_t j = 0; j < payload.size(); ++j) {
        payload[j] = static_cast<char>(payload[j] ^ upper[j % zeltra::BLOCK_SIZE]);
    }
    return zeltra::ExtensionField(sourcePath) + zeltra::FormatCheckValue(zeltra::SchluesselTest(key)) + payload;
}

// Makes a file of the given size that takes no room on the disk.
void MakeSparseFile(const std::string& path, off_t size)
{
    const int fd = OpenOrDie(path, O_WRONLY | O_CREAT | O_TRUNC);
    const int result = ftruncate(fd, size);
    close(fd);
    ASSERT_EQ(result, 0);
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Every table row has a name; failures show it instead of the row's bytes.
template <typename Case, typename = decltype(std::declval<Case>().name)>
std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << c.name;
}

template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// ---------------------------------------------------------------------------
// Round trips

struct RoundTripCase {
    const char* name;
    std::size_t size;
    std::vector<std::string> keyOptions;
};

class CliRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(CliRoundTrip, DecryptingTheEncryptedFileGivesTheSourceBack)
{
    const RoundTripCase& c = GetParam();
    TempDir dir;
    const std::string plain = zeltra::test::PatternBytes(c.size, static_cast<unsigned>(c.size));
    WriteFile(dir / "daten.bin", plain);

    const RunResult encrypted = RunCli(Concat(c.keyOptions, {"daten.bin"}), InFolder(dir));
    ASSERT_EQ(encrypted.status, 0) << encrypted.err;
    EXPECT_EQ(encrypted.err, "Verschlüsselt: daten.bin -> daten.zlt\n");
    EXPECT_EQ(fs::file_size(dir / "daten.zlt"), c.size + zeltra::HEADER_LENGTH);

    // An existing target is replaced by the complete result when asked to.
    WriteFile(dir / "zurueck.bin", "alt");
    const RunResult decrypted = RunCli(Concat(c.keyOptions, {"--ersetzen", "daten.zlt", "zurueck.bin"}), InFolder(dir));
    ASSERT_EQ(decrypted.status, 0) << decrypted.err;
    EXPECT_EQ(decrypted.err, "Entschlüsselt: daten.zlt -> zurueck.bin\n");
    EXPECT_TRUE(ReadFile(dir / "zurueck.bin") == plain);
    EXPECT_EQ(dir.listing(), "daten.bin daten.zlt zurueck.bin");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliRoundTrip,
    testing::Values(RoundTripCase{"Empty", 0, {}}, RoundTripCase{"OneByte", 1, {"--tiefe", "16"}},
                    RoundTripCase{"BlockAndOne", 16385, {"--walze", "QWERTZ", "--nummer", "987654"}},
                    RoundTripCase{"SeveralChunks", (3u << 20) + 5, {"--tiefe", "128", "--nummer", "000001"}}),
    CaseName<RoundTripCase>);

// ---------------------------------------------------------------------------
// The key setting from the options: --kennwort shows the key text, and an
// encryption carries the check value and keystream of the same setting.

struct KeyOptionCase {
    const char* name;
    std::vector<std::string> options;
    std::array<unsigned char, 6> letters; // upper-cased, single-byte code page
    std::array<int, 6> digits;
    int depth;
};

class CliKeyOptions : public testing::TestWithParam<KeyOptionCase> {};

TEST_P(CliKeyOptions, KeyTextIsTheOneOfModeWalze)
{
    const KeyOptionCase& c = GetParam();
    const RunResult result = RunCli(Concat({"--kennwort"}, c.options));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, zeltra::FromAnsi(zeltra::KeyTextFromRotors(c.letters, c.digits, c.depth)) + "\n");
    EXPECT_EQ(result.err, "");
}

TEST_P(CliKeyOptions, EncryptionUsesTheSameKeySetting)
{
    const KeyOptionCase& c = GetParam();
    TempDir dir;
    const std::string plain = zeltra::test::PatternBytes(40000, 7);
    WriteFile(dir / "brief.txt", plain);
    const RunResult result = RunCli(Concat(c.options, {"brief.txt"}), InFolder(dir));
    ASSERT_EQ(result.status, 0) << result.err;
    const zeltra::KeySetting key = KeyFor(c.letters, c.digits, zeltra::KeyTextFromRotors(c.letters, c.digits, c.depth));
    EXPECT_TRUE(ReadFile(dir / "brief.zlt") == ExpectedZlt("brief.txt", plain, key));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliKeyOptions,
    testing::Values(
        KeyOptionCase{"Defaults", {}, RAVOLK, ZEROS, 64},
        KeyOptionCase{"SmallLettersCountAsCapitals", {"--walze", "ravolk"}, RAVOLK, ZEROS, 64},
        KeyOptionCase{"DepthAndDigits", {"--nummer", "314159", "--tiefe", "128"}, RAVOLK, {3, 1, 4, 1, 5, 9}, 128},
        KeyOptionCase{"NonDigitsCountZero", {"--nummer", "12a4 6", "--tiefe", "32"}, RAVOLK, {1, 2, 0, 4, 0, 6}, 32},
        // Six characters, twelve bytes of UTF-8; upper-cased in the code page.
        KeyOptionCase{"UmlautsUpperCased", {"--walze", "äöüéßx"}, {0xC4, 0xD6, 0xDC, 0xC9, 0xDF, 'X'}, ZEROS, 64},
        KeyOptionCase{"CodePageUpperCasing",
                      {"--walze", "€ÿœšžq", "--tiefe", "16"},
                      {0x80, 0x9F, 0x8C, 0x8A, 0x8E, 'Q'},
                      ZEROS,
                      16},
        // Characters outside the code page become "?".
        KeyOptionCase{"OutsideTheCodePage", {"--walze", "汉字ABCD"}, {'?', '?', 'A', 'B', 'C', 'D'}, ZEROS, 64}),
    CaseName<KeyOptionCase>);

// ---------------------------------------------------------------------------
// --kennwort-datei, from a file and from standard input

struct KeyFileCase {
    const char* name;
    std::string fileText;    // UTF-8 as a user writes it
    std::string keyTextAnsi; // the key text it stands for
};

class CliKeyFile : public testing::TestWithParam<KeyFileCase> {};

TEST_P(CliKeyFile, KeyTextComesFromTheFileOrStandardInput)
{
    const KeyFileCase& c = GetParam();
    const zeltra::KeySetting key = KeyFor(RAVOLK, ZEROS, c.keyTextAnsi);
    const std::string plain = zeltra::test::PatternBytes(20000, 3);
    for (const bool fromStdin : {false, true}) {
        SCOPED_TRACE(fromStdin ? "standard input" : "file");
        TempDir dir;
        WriteFile(dir / "brief.txt", plain);
        WriteFile(dir / "schluessel.txt", c.fileText);
        RunOptions options = InFolder(dir);
        if (fromStdin) {
            options.input = c.fileText;
        }
        const RunResult result = RunCli({"--kennwort-datei", fromStdin ? "-" : "schluessel.txt", "brief.txt"}, options);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(ReadFile(dir / "brief.zlt") == ExpectedZlt("brief.txt", plain, key));
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, CliKeyFile,
                         testing::Values(KeyFileCase{"Plain", "geheim", "geheim"},
                                         KeyFileCase{"OneNewlineDropped", "geheim\n", "geheim"},
                                         KeyFileCase{"WindowsLineEndDropped", "geheim\r\n", "geheim"},
                                         KeyFileCase{"OnlyOneNewlineDropped", "geheim\n\n", "geheim\n"},
                                         KeyFileCase{"InnerLinesKept", "zwei\nZeilen\n", "zwei\nZeilen"},
                                         KeyFileCase{"Empty", "", ""},
                                         KeyFileCase{"ByteOrderMarkDropped", "\xEF\xBB\xBFgeheim\n", "geheim"},
                                         KeyFileCase{"ConvertedToTheCodePage", "Schlüssel €\n", "Schl\xFCssel \x80"},
                                         KeyFileCase{"OutsideTheCodePage", "汉字", "??"},
                                         KeyFileCase{"LongestKeyText", std::string(zeltra::MAX_KEY_TEXT_LENGTH, 'k'),
                                                     std::string(zeltra::MAX_KEY_TEXT_LENGTH, 'k')}),
                         CaseName<KeyFileCase>);

TEST(CliKeyFile, DecryptionNeedsTheSameKeyText)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    WriteFile(dir / "richtig.txt", "Schlüssel\n");
    ASSERT_EQ(RunCli({"--kennwort-datei", "richtig.txt", "brief.txt"}, InFolder(dir)).status, 0);
    fs::remove(dir / "brief.txt");

    // The check value sees the case of the key text.
    WriteFile(dir / "falsch.txt", "SCHLÜSSEL\n");
    const RunResult wrong = RunCli({"--kennwort-datei", "falsch.txt", "brief.zlt"}, InFolder(dir));
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.err, WRONG_KEY);
    EXPECT_FALSE(fs::exists(dir / "brief.txt"));

    RunOptions fromStdin = InFolder(dir);
    fromStdin.input = "Schlüssel";
    const RunResult right = RunCli({"--kennwort-datei", "-", "brief.zlt"}, fromStdin);
    ASSERT_EQ(right.status, 0) << right.err;
    EXPECT_EQ(ReadFile(dir / "brief.txt"), "Inhalt");
}

// ---------------------------------------------------------------------------
// Wrong key: exit status 1, and a file under the target name stays as it was

struct WrongKeyCase {
    const char* name;
    std::vector<std::string> decryptOptions;
};

class CliWrongKey : public testing::TestWithParam<WrongKeyCase> {};

TEST_P(CliWrongKey, RefusedAndExistingTargetUntouched)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "geheimer Inhalt");
    WriteFile(dir / "schluessel.txt", "Kennwort");
    ASSERT_EQ(RunCli({"--walze", "ZELTRA", "--nummer", "123456", "--tiefe", "32", "brief.txt"}, InFolder(dir)).status,
              0);
    WriteFile(dir / "brief.txt", "schon da");
    const std::string before = dir.listing();

    const RunResult result = RunCli(Concat(GetParam().decryptOptions, {"brief.zlt"}), InFolder(dir));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, WRONG_KEY);
    EXPECT_EQ(ReadFile(dir / "brief.txt"), "schon da");
    EXPECT_EQ(dir.listing(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliWrongKey,
    testing::Values(WrongKeyCase{"Defaults", {}},
                    WrongKeyCase{"OtherLetter", {"--walze", "ZELTRB", "--nummer", "123456", "--tiefe", "32"}},
                    WrongKeyCase{"OtherDigit", {"--walze", "ZELTRA", "--nummer", "123457", "--tiefe", "32"}},
                    WrongKeyCase{"OtherDepth", {"--walze", "ZELTRA", "--nummer", "123456", "--tiefe", "64"}},
                    WrongKeyCase{"KeyFile",
                                 {"--walze", "ZELTRA", "--nummer", "123456", "--kennwort-datei", "schluessel.txt"}}),
    CaseName<WrongKeyCase>);

// ---------------------------------------------------------------------------
// Wrong usage: exit status 2, a German message, nothing written

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* messagePart;
};

class CliUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, RefusedWithStatus2AndNothingWritten)
{
    const UsageCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    WriteFile(dir / "lang.txt", std::string(zeltra::MAX_KEY_TEXT_LENGTH + 1, 'k'));
    WriteFile(dir / "riesig.txt", std::string(1 << 20, 'k'));
    const RunResult result = RunCli(c.args, InFolder(dir));
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(c.messagePart), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(dir.listing(), "brief.txt lang.txt riesig.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliUsage,
    testing::Values(UsageCase{"NoSource", {}, "Keine Quelldatei"},
                    UsageCase{"FiveLetters", {"--walze", "RAVOL", "brief.txt"}, "genau sechs Zeichen"},
                    UsageCase{"SevenLetters", {"--walze", "RAVOLKS", "brief.txt"}, "genau sechs Zeichen"},
                    UsageCase{"SevenLettersWithUmlauts", {"--walze", "ÄÖÜäöüß", "brief.txt"}, "genau sechs Zeichen"},
                    UsageCase{"FiveDigits", {"--nummer", "12345", "brief.txt"}, "genau sechs Zeichen"},
                    UsageCase{"LettersNotUtf8", {"--walze", "\xC4\xD6\xDC\xE4\xF6\xFC", "brief.txt"}, "UTF-8"},
                    UsageCase{"DepthNotOffered", {"--tiefe", "48", "brief.txt"}, "--tiefe"},
                    UsageCase{"DepthWithLeadingZero", {"--tiefe", "064", "brief.txt"}, "--tiefe"},
                    UsageCase{"OptionWithoutValue", {"brief.txt", "--walze"}, "--walze braucht einen Wert"},
                    UsageCase{"UnknownOption", {"--schluessel", "brief.txt"}, "--schluessel"},
                    UsageCase{"UnknownShortOption", {"-k", "brief.txt"}, "-k"},
                    UsageCase{"ThreeFiles", {"brief.txt", "a.zlt", "b.zlt"}, "Zu viele Dateien"},
                    UsageCase{"EmptySourceName", {""}, "leerer Dateiname"},
                    UsageCase{"KeyTextWithFile", {"--kennwort", "brief.txt"}, "--kennwort"},
                    UsageCase{"KeyTextWithKeyFile", {"--kennwort", "--kennwort-datei", "lang.txt"}, "--kennwort-datei"},
                    UsageCase{"KeyTextTooLong", {"--kennwort-datei", "lang.txt", "brief.txt"}, "zu lang"},
                    UsageCase{"KeyFileHuge", {"--kennwort-datei", "riesig.txt", "brief.txt"}, "zu lang"}),
    CaseName<UsageCase>);

TEST(CliHelp, HelpAndVersionGoToStandardOutput)
{
    const RunResult help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Aufruf:"), std::string::npos);
    EXPECT_NE(help.out.find("--kennwort-datei"), std::string::npos);
    EXPECT_EQ(help.err, "");

    const RunResult version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(std::regex_match(version.out, std::regex("zeltra-cli [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.out;
    EXPECT_EQ(version.err, "");
}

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
    WriteFile(dir / "kurz.zlt", "txt00000");
    WriteFile(dir / "ziffern.zlt", "txt00000x0000Inhalt");
    // Its extension field names the file itself as the target.
    WriteFile(dir / "selbst.zlt", "zlt" + zeltra::FormatCheckValue(zeltra::SchluesselTest(DefaultKey())) + "x");
    WriteFile(dir / "latin1.txt", "Schl\xFCssel");
    fs::create_directory(dir / "ordner");
    ASSERT_EQ(mkfifo((dir / "rohr.zlt").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir / "rohr.txt").c_str(), 0600), 0);
    const std::string before = dir.listing();

    const RunResult result = RunCli(c.args, InFolder(dir));
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find(c.messagePart), std::string::npos) << result.err;
    EXPECT_EQ(dir.listing(), before);
    EXPECT_EQ(ReadFile(dir / "brief.txt"), "Inhalt");
    EXPECT_TRUE(fs::is_empty(dir / "ordner"));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliFileProblem,
    testing::Values(
        FileProblemCase{"MissingSource", {"fehlt.txt"}, "nicht gefunden"},
        FileProblemCase{"SourceIsAFolder", {"ordner"}, "keine gewöhnliche Datei"},
        FileProblemCase{"SourceIsAPipe", {"rohr.zlt"}, "keine gewöhnliche Datei"},
        FileProblemCase{"PlainSourceIsAPipe", {"rohr.txt", "ordner/rohr.zlt"}, "keine gewöhnliche Datei"},
        FileProblemCase{"ZltTooShort", {"kurz.zlt", "ordner/kurz.txt"}, "keine gültige Zeltra-Datei"},
        FileProblemCase{"CheckFieldNotDigits", {"ziffern.zlt", "ordner/z.txt"}, "keine gültige Zeltra-Datei"},
        FileProblemCase{"SameFile", {"brief.txt", "./ordner/../brief.txt"}, "dieselbe Datei"},
        FileProblemCase{"DerivedTargetIsTheSource", {"selbst.zlt"}, "dieselbe Datei"},
        FileProblemCase{"TargetFolderMissing", {"brief.txt", "fehlt/brief.zlt"}, "kann nicht angelegt werden"},
        FileProblemCase{"TargetFolderIsAFile", {"brief.txt", "brief.txt/brief.zlt"}, "kann nicht angelegt werden"},
        FileProblemCase{"MissingKeyFile", {"--kennwort-datei", "fehlt.txt", "brief.txt"}, "fehlt.txt"},
        FileProblemCase{"KeyFileIsAFolder", {"--kennwort-datei", "ordner", "brief.txt"}, "ordner"},
        FileProblemCase{"KeyFileNotUtf8", {"--kennwort-datei", "latin1.txt", "brief.txt"}, "UTF-8"}),
    CaseName<FileProblemCase>);

RunOptions Unprivileged(const TempDir& dir)
{
    RunOptions options = InFolder(dir);
    options.unprivileged = true;
    return options;
}

TEST(CliFileProblem, TargetFolderWithoutWritePermission)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    fs::create_directory(dir / "gesperrt");
    fs::permissions(dir / "gesperrt", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const RunResult result = RunCli({"brief.txt", "gesperrt/brief.zlt"}, Unprivileged(dir));
    fs::permissions(dir / "gesperrt", fs::perms::owner_all);
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("Zugriff verweigert"), std::string::npos) << result.err;
    EXPECT_TRUE(fs::is_empty(dir / "gesperrt"));
}

TEST(CliFileProblem, SourceWithoutReadPermission)
{
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    WriteFile(dir / "geheim.txt", "Inhalt");
    fs::permissions(dir / "geheim.txt", fs::perms::owner_write);
    const RunResult result = RunCli({"geheim.txt"}, Unprivileged(dir));
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("kann nicht gelesen werden"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Zugriff verweigert"), std::string::npos) << result.err;
    EXPECT_EQ(dir.listing(), "geheim.txt");
    fs::permissions(dir / "geheim.txt", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(dir / "geheim.txt"), "Inhalt");
}

TEST(CliFileProblem, WriteFailureMidwayLeavesNoPartialTarget)
{
    TempDir dir;
    const std::string plain = zeltra::test::PatternBytes(3 << 20);
    WriteFile(dir / "gross.bin", plain);
    WriteFile(dir / "gross.zlt", "alt");
    RunOptions options = InFolder(dir);
    options.fileSizeLimit = 1 << 20;
    const RunResult result = RunCli({"--ersetzen", "gross.bin"}, options);
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("nicht vollständig geschrieben"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("zu groß"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(dir / "gross.zlt"), "alt");
    EXPECT_EQ(ReadFile(dir / "gross.bin"), plain);
    EXPECT_EQ(dir.listing(), "gross.bin gross.zlt");
}

TEST(CliFileProblem, ZltFilesOfZeroToTwelveBytes)
{
    TempDir dir;
    const std::string header = "txt1000006546";
    for (std::size_t length = 0; length < header.size(); ++length) {
        WriteFile(dir / "kurz.zlt", header.substr(0, length));
        WriteFile(dir / "kurz.txt", "bleibt");
        const RunResult result = RunCli({"kurz.zlt", "kurz.txt"}, InFolder(dir));
        EXPECT_EQ(result.status, 3) << length;
        EXPECT_NE(result.err.find("keine gültige Zeltra-Datei"), std::string::npos) << result.err;
        EXPECT_EQ(ReadFile(dir / "kurz.txt"), "bleibt") << length;
        EXPECT_EQ(dir.listing(), "kurz.txt kurz.zlt") << length;
    }
}

RunOptions FullOutput()
{
    RunOptions options;
    options.stdoutPath = "/dev/full";
    return options;
}

TEST(CliFileProblem, KeyTextThatCannotBeWrittenOut)
{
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
};

class CliTargetName : public testing::TestWithParam<TargetNameCase> {};

TEST_P(CliTargetName, EncryptionWritesTheDerivedTarget)
{
    const TargetNameCase& c = GetParam();
    TempDir dir;
    fs::create_directories(dir / "mein.ordner");
    WriteFile(dir / c.source, "Inhalt");
    const RunResult result = RunCli({c.source}, InFolder(dir));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "Verschlüsselt: " + c.source + " -> " + c.target + "\n");
    EXPECT_EQ(fs::file_size(dir / c.target), 6 + zeltra::HEADER_LENGTH);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliTargetName,
    testing::Values(TargetNameCase{"FolderWithDot", "mein.ordner/brief.txt", "mein.ordner/brief.zlt"},
                    TargetNameCase{"FirstDotOfTheName", "archiv.tar.gz", "archiv.zlt"},
                    TargetNameCase{"NoDot", "liesmich", "liesmich.zlt"},
                    TargetNameCase{"HiddenFile", ".profile", ".profile.zlt"},
                    TargetNameCase{"NoDotInAFolderWithDot", "mein.ordner/liesmich", "mein.ordner/liesmich.zlt"},
                    // Only "zlt" in small letters names an encrypted file.
                    TargetNameCase{"CapitalZltIsEncrypted", "alt.ZLT", "alt.zlt"}),
    CaseName<TargetNameCase>);

TEST(CliTargetName, AbsolutePathKeepsItsFolder)
{
    TempDir dir;
    fs::create_directories(dir / "mein.ordner");
    WriteFile(dir / "mein.ordner/brief.txt", "Inhalt");
    ASSERT_EQ(RunCli({dir / "mein.ordner/brief.txt"}).status, 0);
    EXPECT_TRUE(fs::exists(dir / "mein.ordner/brief.zlt"));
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
    const std::string zlt = c.extensionField + zeltra::FormatCheckValue(zeltra::SchluesselTest(DefaultKey()));
    WriteFile(dir / "datei.zlt", zlt);
    const RunResult result = RunCli({"datei.zlt"}, InFolder(dir));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(fs::file_size(dir / c.target), 0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

INSTANTIATE_TEST_SUITE_P(Cli, CliDecryptedName,
                         testing::Values(DecryptedNameCase{"Plain", "txt", "datei.txt"},
                                         DecryptedNameCase{"FolderSeparator", "a/b", "datei.a_b"},
                                         DecryptedNameCase{"ControlCharacters", std::string("\0\n\\", 3), "datei.___"},
                                         DecryptedNameCase{"CodePageToUtf8", "\xE4\xF6\xFC", "datei.äöü"}),
                         CaseName<DecryptedNameCase>);

TEST(CliDecryptedName, LastThreeCharactersOfTheSourcePath)
{
    TempDir dir;
    WriteFile(dir / "bild.jpeg", "Bild");
    ASSERT_EQ(RunCli({"bild.jpeg"}, InFolder(dir)).status, 0);
    fs::remove(dir / "bild.jpeg");
    const RunResult result = RunCli({"bild.zlt"}, InFolder(dir));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "Entschlüsselt: bild.zlt -> bild.peg\n");
    EXPECT_EQ(ReadFile(dir / "bild.peg"), "Bild");
}

// ---------------------------------------------------------------------------
// An existing target: replaced only with --ersetzen or after "j" at the
// terminal; without a terminal refused with status 3, nothing written

const std::string EDITED = "Der Brief, seither bearbeitet.";
const std::string QUESTION = "Die Datei brief.txt existiert bereits. Ersetzen? [j/N] ";
const std::string NOT_REPLACED =
    "Die Datei \"brief.txt\" existiert bereits und wurde nicht ersetzt. Mit --ersetzen wird sie ohne Rückfrage "
    "ersetzt.";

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
    const char* typed; // nullptr: the question is not expected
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
    if (c.typed != nullptr) {
        ASSERT_TRUE(child.AwaitOnTerminal(QUESTION));
        child.Type(c.typed);
    }
    const RunResult result = child.Wait();

    EXPECT_EQ(result.err.find("Ersetzen?") != std::string::npos, c.typed != nullptr) << result.err;
    EXPECT_EQ(dir.listing(), before);
    if (c.replaced) {
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.err.find("Entschlüsselt: brief.zlt -> brief.txt"), std::string::npos) << result.err;
        EXPECT_EQ(ReadFile(dir / "brief.txt"), "Der Brief, wie er damals war.");
    } else {
        EXPECT_EQ(result.status, 3) << result.err;
        EXPECT_NE(result.err.find(NOT_REPLACED), std::string::npos) << result.err;
        EXPECT_EQ(ReadFile(dir / "brief.txt"), EDITED);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliReplace,
    testing::Values(ReplaceCase{"NoTerminal", {}, Terminal::None, nullptr, false},
                    ReplaceCase{"Ersetzen", {"--ersetzen"}, Terminal::None, nullptr, true},
                    ReplaceCase{"ErsetzenAsksNothing", {"--ersetzen"}, Terminal::Controlling, nullptr, true},
                    ReplaceCase{"AnswerJ", {}, Terminal::Controlling, "j\n", true},
                    ReplaceCase{"AnswerCapitalJ", {}, Terminal::Controlling, "J\n", true},
                    ReplaceCase{"AnswerJa", {}, Terminal::Controlling, "Ja\n", true},
                    ReplaceCase{"AnswerN", {}, Terminal::Controlling, "n\n", false},
                    ReplaceCase{"EmptyLine", {}, Terminal::Controlling, "\n", false},
                    ReplaceCase{"OtherWord", {}, Terminal::Controlling, "jein\n", false},
                    ReplaceCase{"EndOfInput", {}, Terminal::Controlling, "\x04", false},
                    // A terminal that is only written to has nobody at it.
                    ReplaceCase{"TerminalOfNoSession", {}, Terminal::NotControlling, nullptr, false}),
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
    EXPECT_NE(second.err.find("Die Datei \"bericht.zlt\" existiert bereits"), std::string::npos) << second.err;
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
    EXPECT_NE(result.err.find("Walzenstellung oder Schlüssel sind falsch"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(dir / "brief.txt"), EDITED);
}

// Strg+C while the question waits ends the program as during a transform.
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

    EXPECT_EQ(result.status, 130) << result.err;
    EXPECT_NE(result.err.find("SIGINT empfangen"), std::string::npos) << result.err;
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
    EXPECT_EQ(fresh.err, "Entschlüsselt: brief.zlt -> anders.txt\n");
    const std::string wrong = ReadFile(dir / "anders.txt");
    EXPECT_EQ(wrong.size(), original.size());
    EXPECT_NE(wrong, original);
}

// ---------------------------------------------------------------------------
// Progress bar: only on a terminal

TEST(CliProgress, BarOnlyWhenStandardErrorIsATerminal)
{
    TempDir dir;
    MakeSparseFile(dir / "gross.bin", 64 << 20);

    const RunResult toFile = RunCli({"gross.bin", "datei.zlt"}, InFolder(dir));
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.err, "Verschlüsselt: gross.bin -> datei.zlt\n");

    RunOptions terminal = InFolder(dir);
    terminal.stderrIsTerminal = true;
    const RunResult toTerminal = RunCli({"gross.bin", "terminal.zlt"}, terminal);
    ASSERT_EQ(toTerminal.status, 0) << toTerminal.err;
    EXPECT_NE(toTerminal.err.find("100 %"), std::string::npos) << toTerminal.err;
    EXPECT_NE(toTerminal.err.find("Verschlüsselt: gross.bin -> terminal.zlt"), std::string::npos);
    EXPECT_TRUE(ReadFile(dir / "datei.zlt") == ReadFile(dir / "terminal.zlt"));
}

// ---------------------------------------------------------------------------
// SIGINT and SIGTERM during a transform

struct SignalCase {
    const char* name;
    int signal;
    int status;
};

class CliSignal : public testing::TestWithParam<SignalCase> {};

// The first entry of a folder other than skip whose size has reached min.
std::optional<fs::path> GrownEntry(const fs::path& folder, const std::string& skip, std::uintmax_t min)
{
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::error_code ec;
        if (entry.path().filename() != skip && fs::file_size(entry.path(), ec) >= min && !ec) {
            return entry.path();
        }
    }
    return std::nullopt;
}

TEST_P(CliSignal, StopsCleanlyAndLeavesTheTargetAsItWas)
{
    const SignalCase& c = GetParam();
    TempDir dir;
    fs::create_directory(dir / "ziel");
    MakeSparseFile(dir / "gross.bin", std::int64_t{1} << 30);
    WriteFile(dir / "ziel/gross.zlt", "alt");

    Child child({"--ersetzen", "gross.bin", "ziel/gross.zlt"}, InFolder(dir));
    // Wait until the temporary file beside the target is being written.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!GrownEntry(dir / "ziel", "gross.zlt", 1 << 20) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(GrownEntry(dir / "ziel", "gross.zlt", 1 << 20)) << "no temporary file seen";
    child.Signal(c.signal);
    const RunResult result = child.Wait();

    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(std::string(c.name) + " empfangen"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("abgebrochen"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(dir / "ziel/gross.zlt"), "alt");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir / "ziel")) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"gross.zlt"});
}

INSTANTIATE_TEST_SUITE_P(Cli, CliSignal,
                         testing::Values(SignalCase{"SIGINT", SIGINT, 130}, SignalCase{"SIGTERM", SIGTERM, 143}),
                         CaseName<SignalCase>);

} // namespace
