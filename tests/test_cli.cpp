// zeltra-cli run end to end: the real program with real files in temporary
// folders, as a user runs it.
#include <fcntl.h>
#include <grp.h>
#include <pty.h>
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

// Starts zeltra-cli with the given arguments. stdin, stdout and stderr are
// open descriptors that the child takes over.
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
            dup2(err, 2) < 0 || !LimitFileSize(options.fileSizeLimit) || (options.unprivileged && !DropRoot())) {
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

// Reads a pseudo-terminal's master side until the child has closed the slave.
std::string DrainTerminal(int master)
{
    std::string text;
    std::array<char, 4096> buffer{};
    for (;;) {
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
        if (options.stderrIsTerminal) {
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

    RunResult Wait()
    {
        RunResult result;
        if (master_ >= 0) {
            result.err = DrainTerminal(master_);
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

    // An existing target is replaced by the complete result.
    WriteFile(dir / "zurueck.bin", "alt");
    const RunResult decrypted = RunCli(Concat(c.keyOptions, {"daten.zlt", "zurueck.bin"}), InFolder(dir));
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
    const RunResult result = RunCli({"gross.bin"}, options);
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

    Child child({"gross.bin", "ziel/gross.zlt"}, InFolder(dir));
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

// ---------------------------------------------------------------------------
// --mehrere: many sources in one run

// A zlt file as the program writes it, for a source name and its bytes.
void WriteZlt(const std::string& path, const std::string& sourceName, const std::string& plain,
              const zeltra::KeySetting& key = DefaultKey())
{
    WriteFile(path, ExpectedZlt(sourceName, plain, key));
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The last line of a text, without its line end.
std::string LastLine(std::string text)
{
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    const std::size_t start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

// Files of both directions, with failures of each kind mixed in: the good
// ones are done byte for byte, every bad one is named, and the status is the
// highest of the failures.
struct BatchCase {
    const char* name;
    std::vector<std::string> failing; // sources among fehlt.txt, kaputt.zlt, fremd.zlt
    int status;
    const char* summary;
};

class CliBatch : public testing::TestWithParam<BatchCase> {};

TEST_P(CliBatch, GoodFilesDoneBadOnesNamedAndTheHighestStatus)
{
    const BatchCase& c = GetParam();
    TempDir dir;
    const std::string letter = zeltra::test::PatternBytes(30000, 1);
    const std::string report = zeltra::test::PatternBytes(16384, 2);
    const std::string old = zeltra::test::PatternBytes(100, 3);
    WriteFile(dir / "brief.txt", letter);
    WriteZlt(dir / "bericht 2023.zlt", "bericht.odt", report);
    WriteZlt(dir / "alt.zlt", "alt.pdf", old);
    WriteFile(dir / "kaputt.zlt", "txt12345x7890Inhalt");
    WriteZlt(dir / "fremd.zlt", "fremd.txt", "fremd", KeyFor(RAVOLK, {1, 2, 3, 4, 5, 6}, "anders"));

    const RunResult result =
        RunCli(Concat(Concat({"--mehrere", "brief.txt", "bericht 2023.zlt"}, c.failing), {"alt.zlt"}), InFolder(dir));

    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(LastLine(result.err), c.summary) << result.err;
    EXPECT_TRUE(ReadFile(dir / "brief.zlt") == ExpectedZlt("brief.txt", letter, DefaultKey()));
    EXPECT_TRUE(ReadFile(dir / "bericht 2023.odt") == report);
    EXPECT_TRUE(ReadFile(dir / "alt.pdf") == old);
    EXPECT_TRUE(Contains(result.err, "Verschlüsselt: brief.txt -> brief.zlt\n")) << result.err;
    EXPECT_TRUE(Contains(result.err, "Entschlüsselt: bericht 2023.zlt -> bericht 2023.odt\n")) << result.err;
    for (const std::string& failing : c.failing) {
        EXPECT_TRUE(Contains(result.err, "\"" + failing + "\": ")) << failing << "\n" << result.err;
    }
    // Nothing of a failed file, no temporary file.
    EXPECT_EQ(dir.listing(), "alt.pdf alt.zlt bericht 2023.odt bericht 2023.zlt brief.txt brief.zlt fremd.zlt "
                             "kaputt.zlt");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliBatch,
    testing::Values(
        BatchCase{"AllDone", {}, 0, "2 entschlüsselt, 1 verschlüsselt, 0 Fehler"},
        BatchCase{"WrongKey", {"fremd.zlt"}, 1, "2 entschlüsselt, 1 verschlüsselt, 1 Fehler"},
        BatchCase{"Missing", {"fehlt.txt"}, 3, "2 entschlüsselt, 1 verschlüsselt, 1 Fehler"},
        BatchCase{"WrongHeader", {"kaputt.zlt"}, 3, "2 entschlüsselt, 1 verschlüsselt, 1 Fehler"},
        // A file problem outranks a wrong key, in either order.
        BatchCase{
            "AllKinds", {"fremd.zlt", "fehlt.txt", "kaputt.zlt"}, 3, "2 entschlüsselt, 1 verschlüsselt, 3 Fehler"},
        BatchCase{"FileProblemFirst", {"kaputt.zlt", "fremd.zlt"}, 3, "2 entschlüsselt, 1 verschlüsselt, 2 Fehler"}),
    CaseName<BatchCase>);

TEST(CliBatch, WrongKeyMessageNamesTheFile)
{
    TempDir dir;
    WriteZlt(dir / "fremd.zlt", "fremd.txt", "fremd", KeyFor(RAVOLK, {1, 2, 3, 4, 5, 6}, "anders"));
    const RunResult result = RunCli({"--mehrere", "fremd.zlt"}, InFolder(dir));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "\"fremd.zlt\": Walzenstellung oder Schlüssel sind falsch\n"
                          "0 entschlüsselt, 0 verschlüsselt, 1 Fehler\n");
}

// Standard input holds the key text once; every file of the run gets it.
TEST(CliBatch, KeyFromStandardInputIsReadOnce)
{
    TempDir dir;
    WriteFile(dir / "a.txt", "erste");
    WriteFile(dir / "b.txt", "zweite");
    WriteZlt(dir / "c.zlt", "c.txt", "dritte", KeyFor(RAVOLK, ZEROS, "geheim"));
    RunOptions options = InFolder(dir);
    options.input = "geheim\n";
    const RunResult result = RunCli({"--kennwort-datei", "-", "--mehrere", "a.txt", "b.txt", "c.zlt"}, options);
    ASSERT_EQ(result.status, 0) << result.err;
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
    const std::vector<std::string> names{"mit Leerzeichen.txt", "-v.txt", "\xFF\xFE-latin\xE4.txt"};
    std::vector<std::string> zlts;
    for (std::size_t i = 0; i < names.size(); ++i) {
        WriteFile(dir / names[i], zeltra::test::PatternBytes(1000 + i, static_cast<unsigned>(i)));
        zlts.push_back(names[i].substr(0, names[i].size() - 3) + "zlt");
    }
    const RunResult encrypted = RunCli(Concat({"--mehrere", "--"}, names), InFolder(dir));
    ASSERT_EQ(encrypted.status, 0) << encrypted.err;
    EXPECT_TRUE(Contains(encrypted.err, "Verschlüsselt: -v.txt -> -v.zlt\n")) << encrypted.err;
    EXPECT_TRUE(Contains(encrypted.err, "Verschlüsselt: mit Leerzeichen.txt -> mit Leerzeichen.zlt\n"));
    EXPECT_EQ(LastLine(encrypted.err), "0 entschlüsselt, 3 verschlüsselt, 0 Fehler");

    fs::create_directory(dir / "zurueck");
    const RunResult decrypted = RunCli(Concat({"--ziel-ordner", "zurueck", "--mehrere", "--"}, zlts), InFolder(dir));
    ASSERT_EQ(decrypted.status, 0) << decrypted.err;
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(ReadFile(dir / ("zurueck/" + names[i])) == ReadFile(dir / names[i])) << names[i];
    }

    const RunResult checked = RunCli(Concat({"--pruefen", "--"}, zlts), InFolder(dir));
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out, zlts[0] + ": passt\n" + zlts[1] + ": passt\n" + zlts[2] + ": passt\n");

    // Without "--" a leading dash is an option.
    const RunResult option = RunCli({"--mehrere", "-v.txt"}, InFolder(dir));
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

    const RunResult result =
        RunCli({"--mehrere", "--ziel-ordner", "klar/", "archiv/brief.zlt", "archiv/foto.2019.zlt"}, InFolder(dir));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile(dir / "klar/brief.txt"), "Brief");
    EXPECT_EQ(ReadFile(dir / "klar/foto.jpg"), "Foto");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "archiv"), fs::directory_iterator()), 2);
    EXPECT_EQ(result.err, "Entschlüsselt: archiv/brief.zlt -> klar/brief.txt\n"
                          "Entschlüsselt: archiv/foto.2019.zlt -> klar/foto.jpg\n"
                          "2 entschlüsselt, 0 verschlüsselt, 0 Fehler\n");
}

TEST(CliTargetFolder, SingleSourceWithoutTarget)
{
    TempDir dir;
    fs::create_directory(dir / "aus");
    WriteFile(dir / "brief.txt", "Brief");
    const RunResult result = RunCli({"--ziel-ordner", "aus", "brief.txt"}, InFolder(dir));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "Verschlüsselt: brief.txt -> aus/brief.zlt\n");
    EXPECT_TRUE(ReadFile(dir / "aus/brief.zlt") == ExpectedZlt("brief.txt", "Brief", DefaultKey()));
    EXPECT_EQ(dir.listing(), "aus brief.txt");
}

struct TargetFolderProblemCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* messagePart;
};

class CliTargetFolderProblem : public testing::TestWithParam<TargetFolderProblemCase> {};

// The folder is checked before the key setting is read or a file written.
TEST_P(CliTargetFolderProblem, RefusedAndNothingWritten)
{
    const TargetFolderProblemCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "brief.txt", "Brief");
    WriteFile(dir / "datei", "keine Ordner");
    const RunResult result = RunCli(c.args, InFolder(dir));
    EXPECT_EQ(result.status, c.status);
    EXPECT_TRUE(Contains(result.err, c.messagePart)) << result.err;
    EXPECT_EQ(dir.listing(), "brief.txt datei");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliTargetFolderProblem,
    testing::Values(
        TargetFolderProblemCase{"Missing", {"--ziel-ordner", "fehlt", "brief.txt"}, 3, "Zielordner \"fehlt\""},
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
    fs::create_directory_symlink("a", dir / "verweis");
    WriteFile(dir / "bericht.2023.txt", "2023");
    WriteFile(dir / "bericht.2024.txt", "2024");
    WriteFile(dir / "a/x.txt", "a");
    WriteFile(dir / "b/x.txt", "b");
    WriteFile(dir / "brief.txt", "Brief");
    WriteFile(dir / "a/brief.txt", "a-Brief");
    WriteZlt(dir / "brief.zlt", "brief.txt", "alter Brief");
    const std::string letterZlt = ReadFile(dir / "brief.zlt");

    const RunResult result = RunCli(c.args, InFolder(dir));
    EXPECT_EQ(result.status, 3) << result.err;
    std::string pattern;
    for (const std::string& part : c.refusedBecause) {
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

INSTANTIATE_TEST_SUITE_P(
    Cli, CliSameTarget,
    testing::Values(SameTargetCase{"DerivedNamesMeet",
                                   {"--mehrere", "bericht.2023.txt", "bericht.2024.txt"},
                                   {"\"bericht.2024.txt\" wird übersprungen", "\"bericht.zlt\"",
                                    "Ziel von \"bericht.2023.txt\""},
                                   "0 entschlüsselt, 1 verschlüsselt, 1 Fehler"},
                    SameTargetCase{"InTheTargetFolder",
                                   {"--mehrere", "--ziel-ordner", "aus", "a/x.txt", "b/x.txt"},
                                   {"\"b/x.txt\" wird übersprungen", "\"aus/x.zlt\"", "Ziel von \"a/x.txt\""},
                                   "0 entschlüsselt, 1 verschlüsselt, 1 Fehler"},
                    SameTargetCase{"OneFileTwice",
                                   {"--mehrere", "a/x.txt", "./a/../a/x.txt"},
                                   {"\"./a/../a/x.txt\" wird übersprungen", "Ziel von \"a/x.txt\""},
                                   "0 entschlüsselt, 1 verschlüsselt, 1 Fehler"},
                    SameTargetCase{"ThroughALinkedFolder",
                                   {"--mehrere", "a/x.txt", "verweis/x.txt"},
                                   {"\"verweis/x.txt\" wird übersprungen", "Ziel von \"a/x.txt\""},
                                   "0 entschlüsselt, 1 verschlüsselt, 1 Fehler"},
                    // Each would replace the other: neither is worked on.
                    SameTargetCase{"TargetsAreTheOtherSources",
                                   {"--mehrere", "brief.txt", "brief.zlt"},
                                   {"\"brief.txt\" wird übersprungen", "ist die Quelldatei \"brief.zlt\"",
                                    "\"brief.zlt\" wird übersprungen", "ist die Quelldatei \"brief.txt\""},
                                   "0 entschlüsselt, 0 verschlüsselt, 2 Fehler"},
                    SameTargetCase{"TargetIsALaterSource",
                                   {"--mehrere", "--ziel-ordner", "a", "brief.zlt", "a/brief.txt"},
                                   {"\"brief.zlt\" wird übersprungen", "ist die Quelldatei \"a/brief.txt\""},
                                   "0 entschlüsselt, 1 verschlüsselt, 1 Fehler"}),
    CaseName<SameTargetCase>);

// ---------------------------------------------------------------------------
// --pruefen: one line per file on standard output, nothing written

struct CheckCase {
    const char* name;
    std::vector<std::string> files;
    const char* out;
    int status;
};

class CliCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(CliCheck, OneLinePerFileAndTheHighestStatus)
{
    const CheckCase& c = GetParam();
    TempDir dir;
    const zeltra::KeySetting key = KeyFor(RAVOLK, ZEROS, "geheim");
    WriteFile(dir / "schluessel.txt", "geheim\n");
    WriteZlt(dir / "passt.zlt", "passt.txt", "Inhalt", key);
    // The check value is a sum: the same letters in another order match.
    WriteZlt(dir / "vertauscht.zlt", "v.txt", "Inhalt", KeyFor(RAVOLK, ZEROS, "miegeh"));
    WriteZlt(dir / "fremd.zlt", "fremd.txt", "Inhalt", KeyFor(RAVOLK, ZEROS, "Geheim"));
    WriteFile(dir / "kurz.zlt", "txt0001");
    WriteFile(dir / "ziffern.zlt", "txt00000x0000Inhalt");
    WriteFile(dir / "brief.txt", "Inhalt");
    fs::create_directory(dir / "ordner.zlt");
    const std::string before = dir.listing();

    const RunResult result =
        RunCli(Concat({"--kennwort-datei", "schluessel.txt", "--pruefen"}, c.files), InFolder(dir));
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(dir.listing(), before);
}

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

TEST(CliCheck, FileProblemsExplainedOnStandardError)
{
    TempDir dir;
    WriteZlt(dir / "passt.zlt", "passt.txt", "Inhalt");
    const RunResult result = RunCli({"--pruefen", "passt.zlt", "fehlt.zlt"}, InFolder(dir));
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.out, "passt.zlt: passt\nfehlt.zlt: Dateifehler\n");
    EXPECT_TRUE(Contains(result.err, "Die Quelldatei \"fehlt.zlt\" wurde nicht gefunden")) << result.err;
}

// ---------------------------------------------------------------------------
// Wrong usage of the new options

class CliBatchUsage : public testing::TestWithParam<UsageCase> {};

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

INSTANTIATE_TEST_SUITE_P(
    Cli, CliBatchUsage,
    testing::Values(UsageCase{"BatchWithoutSources", {"--mehrere"}, "Keine Quelldatei"},
                    UsageCase{"CheckWithoutSources", {"--pruefen"}, "Keine Quelldatei"},
                    UsageCase{"EmptyNameInBatch", {"--mehrere", "brief.txt", ""}, "leerer Dateiname"},
                    UsageCase{"KeyTextAndBatch", {"--kennwort", "--mehrere"}, "--kennwort"},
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

    const RunResult toFile = RunCli(args, InFolder(dir));
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.err, "Verschlüsselt: erste.txt -> erste.zlt\nVerschlüsselt: zweite.txt -> zweite.zlt\n"
                          "0 entschlüsselt, 2 verschlüsselt, 0 Fehler\n");

    RunOptions terminal = InFolder(dir);
    terminal.stderrIsTerminal = true;
    const RunResult toTerminal = RunCli(args, terminal);
    ASSERT_EQ(toTerminal.status, 0) << toTerminal.err;
    // The bar counts the bytes of both files: the first ends at 41 %.
    EXPECT_TRUE(Contains(toTerminal.err, " 41 %  0 von 0 MiB  erste.txt")) << toTerminal.err;
    EXPECT_TRUE(Contains(toTerminal.err, "100 %  0 von 0 MiB  zweite.txt")) << toTerminal.err;
    EXPECT_TRUE(Contains(toTerminal.err, "0 entschlüsselt, 2 verschlüsselt, 0 Fehler"));
}

TEST_P(CliSignal, BatchKeepsFinishedFilesAndLeavesNothingOfTheCurrentOne)
{
    const SignalCase& c = GetParam();
    TempDir dir;
    fs::create_directory(dir / "aus");
    WriteFile(dir / "klein.txt", "klein");
    MakeSparseFile(dir / "gross.bin", std::int64_t{1} << 30);
    WriteFile(dir / "danach.txt", "danach");

    Child child({"--mehrere", "--ziel-ordner", "aus", "klein.txt", "gross.bin", "danach.txt"}, InFolder(dir));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!GrownEntry(dir / "aus", "klein.zlt", 1 << 20) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(GrownEntry(dir / "aus", "klein.zlt", 1 << 20)) << "no temporary file seen";
    child.Signal(c.signal);
    const RunResult result = child.Wait();

    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_TRUE(Contains(result.err, std::string(c.name) + " empfangen. \"gross.bin\": ")) << result.err;
    EXPECT_TRUE(Contains(result.err, "Nicht mehr bearbeitet: 1 Datei.")) << result.err;
    EXPECT_EQ(LastLine(result.err), "0 entschlüsselt, 1 verschlüsselt, 0 Fehler");
    EXPECT_TRUE(ReadFile(dir / "aus/klein.zlt") == ExpectedZlt("klein.txt", "klein", DefaultKey()));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir / "aus")) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"klein.zlt"});
}

} // namespace
