// SPDX-License-Identifier: GPL-3.0-or-later
// zeltra-cli run end to end: the real program with real files in temporary
// folders, as a user runs it.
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
#include "file_compare.h"
#include "format/zlt_format.h"
#include "key/check_value.h"
#include "key/codepage.h"
#include "key/generators.h"
#include "key/key_entry.h"
#include "key/keystream.h"
#include "known_answers.h"
#include "message_form.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using zeltra::test::DifferenceFromBytes;
using zeltra::test::DifferenceOfFiles;
using zeltra::test::ReadFile;
using zeltra::test::TempDir;
using zeltra::test::WriteFile;

namespace {

// What zeltra-cli says when the key setting does not fit the file named (a
// line of standard error, headed); "-" is standard input.
std::string WrongKey(const std::string& name)
{
    const std::string what =
        name == "-" ? "Die Standardeingabe wurde nicht entschlüsselt: Die Schlüsseleinstellung passt nicht zu diesen "
                      "Daten."
                    : "„" + name + "“ wurde nicht entschlüsselt: Die Schlüsseleinstellung passt nicht zu dieser Datei.";
    return "zeltra-cli: " + what + " Prüfen Sie Walzenstellung, Walzennummern, Schlüsseltiefe und Schlüssel.\n";
}

// The line an encryption with the key setting everybody knows begins with.
const std::string DEFAULT_SETTING_WARNING =
    "zeltra-cli: Warnung: Verschlüsselt wird mit der bekannten Vorgabe (Walzenstellung RAVOLK, Walzennummern "
    "000000); jeder mit Zeltra kann das Ergebnis entschlüsseln. Geben Sie mit -w und -n oder mit -E eine eigene "
    "Schlüsseleinstellung an.";

// How often part appears in text.
std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// ---------------------------------------------------------------------------
// Running the program

struct RunOptions {
    std::string cwd;                  // working folder of the program
    std::optional<std::string> input; // standard input; /dev/null when empty
    std::string stdoutPath;           // where standard output goes; captured when empty
    bool stderrIsTerminal = false;    // standard error on a pseudo-terminal
    bool controllingTerminal = false; // that pseudo-terminal is the program's controlling terminal, as in a shell
    bool stdinIsTerminal = false;     // standard input on that pseudo-terminal too, as in an interactive shell
    bool unprivileged = false;        // run as nobody when the tests run as root, so permissions apply
    long fileSizeLimit = 0;           // largest file the program may write, in bytes; 0 for no limit
    bool stderrToClosedPipe = false;  // standard error a pipe whose reading end is closed
    bool ownProcessGroup = false;     // a process group of its own, as a shell job gets
    bool coreDumps = false;           // core files allowed, as far as the hard limit goes
    std::string program;              // another program to start (a shell); zeltra-cli when empty
    std::string inputPath;            // standard input from this file instead
    bool inputPipe = false;           // standard input a pipe that the test writes (Child::Feed)
    bool appendStdout = false;        // stdoutPath opened for appending, as >> does
    bool stalledOutput = false;       // standard output a pipe that nobody reads
    bool outputReaderGone = false;    // standard output a pipe whose reading end is closed (| head)
    bool stdoutIsTerminal = false;    // standard output a pseudo-terminal of its own; what it shows is out
};

struct RunResult {
    int status = -1; // exit status; 1000 + signal when killed by one
    bool coreDumped = false;
    std::string out;
    std::string err;
    // Standard error began with the warning about the well-known key
    // setting; err holds the rest. Most runs encrypt with that setting and
    // look only at what follows the warning; CliDefaultSetting looks at it.
    bool warnedOfTheDefault = false;
};

// Takes the warning about the well-known key setting off the front of what
// the program wrote to standard error (a terminal shows "\r\n").
void TakeDefaultWarning(RunResult& result)
{
    for (const char* end : {"\n", "\r\n"}) {
        const std::string line = DEFAULT_SETTING_WARNING + end;
        if (result.err.compare(0, line.size(), line) == 0) {
            result.err.erase(0, line.size());
            result.warnedOfTheDefault = true;
            return;
        }
    }
}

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
// disk makes it fail with ENOSPC. SIGXFSZ keeps its default action, as after
// `ulimit -f` in a shell, which would end the program at the first write
// past the limit unless the program ignores it.
bool LimitFileSize(long bytes)
{
    if (bytes <= 0) {
        return true;
    }
    std::signal(SIGXFSZ, SIG_DFL);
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
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
            std::signal(signal, SIG_DFL);
        }
        if (options.ownProcessGroup) {
            setpgid(0, 0);
        }
        if (options.coreDumps) {
            rlimit core{};
            getrlimit(RLIMIT_CORE, &core);
            core.rlim_cur = core.rlim_max;
            setrlimit(RLIMIT_CORE, &core);
        }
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

// Everything a program that has ended showed on a pseudo-terminal whose
// slave side is still open here: a mark written after it comes through
// behind all of it.
std::string TerminalShowed(int master, int slave)
{
    const std::string mark = "\x02Ende\x03";
    if (write(slave, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size())) {
        return "(the mark could not be written)";
    }
    std::string text;
    std::array<char, 4096> buffer{};
    while (text.size() < mark.size() || text.compare(text.size() - mark.size(), mark.size(), mark) != 0) {
        if (!TerminalReadable(master)) {
            return text;
        }
        const ssize_t got = read(master, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return text;
        }
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return text.substr(0, text.size() - mark.size());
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
        int in = -1;
        if (options.inputPipe) {
            int ends[2];
            if (pipe2(ends, O_CLOEXEC) != 0) {
                throw std::runtime_error("pipe failed");
            }
            in = ends[0];
            input_ = ends[1];
        } else {
            in = OpenOrDie(!options.inputPath.empty() ? options.inputPath
                           : options.input            ? capture_ / "stdin"
                                                      : "/dev/null",
                           O_RDONLY);
        }
        int out = -1;
        if (options.stdoutIsTerminal) {
            int slave = -1;
            if (openpty(&outputTerminal_, &slave, nullptr, nullptr, nullptr) != 0) {
                throw std::runtime_error("openpty failed");
            }
            fcntl(outputTerminal_, F_SETFD, FD_CLOEXEC);
            fcntl(slave, F_SETFD, FD_CLOEXEC);
            // Held open here too, so that what the program showed can still
            // be read after it ended (a terminal nobody holds hangs up).
            outputTerminalSlave_ = fcntl(slave, F_DUPFD_CLOEXEC, 0);
            out = slave;
        } else if (options.outputReaderGone) {
            int ends[2];
            if (pipe2(ends, O_CLOEXEC) != 0) {
                throw std::runtime_error("pipe failed");
            }
            close(ends[0]);
            out = ends[1];
        } else if (options.stalledOutput) {
            int ends[2];
            if (pipe2(ends, O_CLOEXEC) != 0) {
                throw std::runtime_error("pipe failed");
            }
            out = ends[1];
            outputRead_ = ends[0];
            outputWrite_ = fcntl(ends[1], F_DUPFD_CLOEXEC, 0);
        } else {
            out = OpenOrDie(options.stdoutPath.empty() ? capture_ / "stdout" : options.stdoutPath,
                            O_WRONLY | O_CREAT | (options.appendStdout ? O_APPEND : O_TRUNC));
        }
        int err = -1;
        if (options.stderrIsTerminal || options.controllingTerminal) {
            int slave = -1;
            if (openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) {
                throw std::runtime_error("openpty failed");
            }
            fcntl(master_, F_SETFD, FD_CLOEXEC);
            fcntl(slave, F_SETFD, FD_CLOEXEC);
            err = slave;
            if (options.stdinIsTerminal) {
                close(in);
                in = fcntl(slave, F_DUPFD_CLOEXEC, 0);
            }
        } else if (options.stderrToClosedPipe) {
            int ends[2];
            if (pipe2(ends, O_CLOEXEC) != 0) {
                throw std::runtime_error("pipe failed");
            }
            close(ends[0]);
            err = ends[1];
        } else {
            err = OpenOrDie(capture_ / "stderr", O_WRONLY | O_CREAT | O_TRUNC);
        }
        pid_ = Spawn(ProgramFor(options), args, in, out, err, options);
        close(in);
        close(out);
        close(err);
        captureStdout_ = options.stdoutPath.empty() && !options.stalledOutput && !options.stdoutIsTerminal &&
                         !options.outputReaderGone;
        captureStderr_ = !options.stderrIsTerminal && !options.controllingTerminal && !options.stderrToClosedPipe;
    }

    // The build folder may lie where nobody cannot reach it (a private
    // temporary folder); an unprivileged run starts a copy from the capture
    // folder instead.
    std::string ProgramFor(const RunOptions& options) const
    {
        if (!options.program.empty()) {
            return options.program;
        }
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
        for (const int fd : {master_, input_, outputRead_, outputWrite_, outputTerminal_, outputTerminalSlave_}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }

    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void Signal(int signal) const { kill(pid_, signal); }
    // The signal to the whole job, as a terminal sends Ctrl+C.
    void SignalGroup(int signal) const { kill(-pid_, signal); }
    pid_t pid() const { return pid_; }

    // Reads the terminal until it shows text (the progress bar of a run
    // under way); false when it does not within 30 seconds.
    bool WaitForTerminalText(const std::string& text)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::array<char, 4096> buffer{};
        while (shown_.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{master_, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0) {
                continue;
            }
            const ssize_t got = read(master_, buffer.data(), buffer.size());
            if (got <= 0) {
                return false;
            }
            shown_.append(buffer.data(), static_cast<std::size_t>(got));
        }
        return shown_.find(text) != std::string::npos;
    }

    // Writes bytes to the program's standard input (inputPipe).
    void Feed(const std::string& bytes) const
    {
        ASSERT_EQ(write(input_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Ends the program's standard input (inputPipe).
    void EndInput()
    {
        close(input_);
        input_ = -1;
    }

    // Whether the pipe of standard output (stalledOutput) takes no more.
    bool OutputFull() const
    {
        pollfd writable{outputWrite_, POLLOUT, 0};
        return poll(&writable, 1, 0) == 0;
    }

    // Waits until the program has read everything fed to it so far; false
    // when it does not within 30 seconds.
    bool AwaitInputTaken() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int waiting = 0;
        while (ioctl(input_, FIONREAD, &waiting) == 0 && waiting > 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return waiting == 0;
    }

    // Types text at the terminal, as a person at the keyboard does.
    void Type(const std::string& text) const
    {
        ASSERT_EQ(write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Reads the terminal until it shows text, or shows it for the given
    // time; false when the program ended before.
    bool AwaitOnTerminal(const std::string& text, std::size_t times = 1)
    {
        std::array<char, 256> buffer{};
        while (Occurrences(shown_, text) < times) {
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
        if (outputTerminal_ >= 0) {
            result.out = TerminalShowed(outputTerminal_, outputTerminalSlave_);
        }
        pid_ = -1;
        result.status = StatusOf(waitStatus);
        result.coreDumped = WIFSIGNALED(waitStatus) && WCOREDUMP(waitStatus);
        if (captureStdout_) {
            result.out = ReadFile(capture_ / "stdout");
        }
        if (captureStderr_) {
            result.err = ReadFile(capture_ / "stderr");
        }
        TakeDefaultWarning(result);
        return result;
    }

private:
    TempDir capture_;
    pid_t pid_ = -1;
    int master_ = -1;
    std::string shown_;            // what the terminal showed so far
    int input_ = -1;               // the test's end of a standard input pipe
    int outputRead_ = -1;          // the unread end of a stalled standard output
    int outputWrite_ = -1;         // a copy of its other end, to see it full
    int outputTerminal_ = -1;      // the master side of standard output's pseudo-terminal
    int outputTerminalSlave_ = -1; // a copy of its slave side
    bool captureStdout_ = true;
    bool captureStderr_ = true;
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
    std::string digitText;
    for (const int digit : digits) {
        digitText += std::to_string(digit);
    }
    return zeltra::KeySettingFromRotorTexts(std::string(letters.begin(), letters.end()), digitText, keyText);
}

const std::array<unsigned char, 6> RAVOLK{'R', 'A', 'V', 'O', 'L', 'K'};
const std::array<int, 6> ZEROS{0, 0, 0, 0, 0, 0};
const std::array<unsigned char, 6> QWERTZ{'Q', 'W', 'E', 'R', 'T', 'Z'};
const std::array<int, 6> PI_DIGITS{3, 1, 4, 1, 5, 9};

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
    EXPECT_EQ(encrypted.err, "zeltra-cli: Verschlüsselt: daten.bin -> daten.zlt\n");
    EXPECT_EQ(fs::file_size(dir / "daten.zlt"), c.size + zeltra::HEADER_LENGTH);

    // An existing target is replaced by the complete result when asked to.
    WriteFile(dir / "zurueck.bin", "alt");
    const RunResult decrypted = RunCli(Concat(c.keyOptions, {"--ersetzen", "daten.zlt", "zurueck.bin"}), InFolder(dir));
    ASSERT_EQ(decrypted.status, 0) << decrypted.err;
    EXPECT_EQ(decrypted.err, "zeltra-cli: Entschlüsselt: daten.zlt -> zurueck.bin\n");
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
        // The own name and the short form do the same.
        for (const char* option : {"--schluessel-datei", "-s"}) {
            const RunResult same =
                RunCli({option, fromStdin ? "-" : "schluessel.txt", "brief.txt", "same.zlt"}, options);
            ASSERT_EQ(same.status, 0) << same.err;
            EXPECT_TRUE(ReadFile(dir / "same.zlt") == ReadFile(dir / "brief.zlt")) << option;
            fs::remove(dir / "same.zlt");
        }
    }
}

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
    const char* name;
    std::string fileText;
    const char* messagePart;
};

class CliRefusedKeyText : public testing::TestWithParam<RefusedKeyTextCase> {};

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
        EXPECT_EQ(dir.listing(), "brief.txt schluessel.txt");
    }
}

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
    EXPECT_EQ(wrong.err, WrongKey("brief.zlt"));
    EXPECT_FALSE(fs::exists(dir / "brief.txt"));

    RunOptions fromStdin = InFolder(dir);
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
    std::string fileText;
    std::vector<std::string> moreOptions; // beside --einstellung-datei
    zeltra::KeySetting key;               // the key setting it stands for
};

class CliSettingFile : public testing::TestWithParam<SettingFileCase> {};

TEST_P(CliSettingFile, EncryptsAsTheSameSettingOnTheCommandLine)
{
    const SettingFileCase& c = GetParam();
    const std::string plain = zeltra::test::PatternBytes(20000, 5);
    for (const bool fromStdin : {false, true}) {
        SCOPED_TRACE(fromStdin ? "standard input" : "file");
        TempDir dir;
        WriteFile(dir / "brief.txt", plain);
        WriteFile(dir / "einstellung.txt", c.fileText);
        WriteFile(dir / "schluessel.txt", "aus der Datei\n");
        RunOptions options = InFolder(dir);
        if (fromStdin) {
            options.input = c.fileText;
        }
        const std::vector<std::string> args{"--einstellung-datei", fromStdin ? "-" : "einstellung.txt"};
        const RunResult result = RunCli(Concat(Concat(args, c.moreOptions), {"brief.txt"}), options);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(ReadFile(dir / "brief.zlt") == ExpectedZlt("brief.txt", plain, c.key));
    }
}

zeltra::KeySetting QwertzKey(int depth)
{
    return KeyFor(QWERTZ, PI_DIGITS, zeltra::KeyTextFromRotors(QWERTZ, PI_DIGITS, depth));
}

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
    int status;
    const char* messagePart;
};

class CliBadSettingFile : public testing::TestWithParam<BadSettingFileCase> {};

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
    EXPECT_EQ(result.err, WrongKey("brief.zlt"));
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
// Wrong usage: exit status 2, a German message, nothing written. No message
// repeats a secret: not the rotor letters or digits, not a value given to an
// option that takes none, not a line of a key file given as setting file
// (-E mixed up with -e or -s).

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
    WriteFile(dir / "geheim.txt", "Sommer2026!\n");
    WriteFile(dir / "latin1.txt", "Sommer2026\xFC");
    fs::create_directory(dir / "ordner");
    const RunResult result = RunCli(c.args, InFolder(dir));
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(c.messagePart), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Sommer"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(dir.listing(), "brief.txt geheim.txt lang.txt latin1.txt ordner riesig.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliUsage,
    testing::Values(
        UsageCase{"NoSource", {}, "Keine Quelldatei"},
        UsageCase{"FiveLetters", {"--walze", "RAVOL", "brief.txt"}, "genau sechs Zeichen"},
        UsageCase{"SevenLetters", {"--walze", "RAVOLKS", "brief.txt"}, "genau sechs Zeichen"},
        UsageCase{"SevenLettersWithUmlauts", {"--walze", "ÄÖÜäöüß", "brief.txt"}, "genau sechs Zeichen"},
        UsageCase{
            "FiveDigits", {"--nummer", "12345", "brief.txt"}, "--nummer braucht genau sechs Ziffern von 0 bis 9."},
        UsageCase{"LettersNotUtf8", {"--walze", "\xC4\xD6\xDC\xE4\xF6\xFC", "brief.txt"}, "UTF-8"},
        UsageCase{"LettersNotRepeated", {"--walze", "Sommer2026!", "brief.txt"}, "genau sechs Zeichen, nicht 11."},
        UsageCase{"DigitsNotRepeated", {"-n", "Sommer2026", "brief.txt"}, "-n braucht genau sechs Ziffern"},
        UsageCase{"LetterAmongTheDigits", {"-n", "31415g", "brief.txt"}, "-n braucht genau sechs Ziffern"},
        UsageCase{"BlankAmongTheDigits", {"--walzennummern", "12 456", "brief.txt"}, "--walzennummern braucht"},
        UsageCase{"SevenDigits", {"-n", "3141592", "brief.txt"}, "-n braucht genau sechs Ziffern"},
        UsageCase{"LettersNotUtf8NotRepeated", {"-w", "Sommer2026\xFF", "brief.txt"}, "kein gültiger UTF-8-Text"},
        // "Ж" and "Я" would both become "?", whatever the run.
        UsageCase{"LetterOutsideTheCodePage", {"-w", "ЖBCDEF", "brief.txt"}, "das Zeichen „Ж“ (U+0416), das Zeltra"},
        UsageCase{"OtherLetterOutsideTheCodePage", {"--walze", "ЯBCDEF", "brief.txt"}, "das Zeichen „Я“ (U+042F)"},
        UsageCase{"ChineseLetters", {"--walze", "汉字ABCD", "brief.txt"}, "das Zeichen „汉“ (U+6C49)"},
        UsageCase{"ControlAmongTheLetters", {"-w", "ABC\u0085EF", "brief.txt"}, "das Zeichen U+0085,"},
        UsageCase{"LetterOutsideTheCodePageDecrypting", {"-w", "ABCDEЖ", "alt.zlt"}, "„Ж“ (U+0416)"},
        UsageCase{"LetterOutsideTheCodePageForSeveral", {"--mehrere", "-w", "ЖBCDEF", "brief.txt"}, "„Ж“"},
        UsageCase{"LetterOutsideTheCodePageChecking", {"--pruefen", "-w", "ЖBCDEF", "alt.zlt"}, "„Ж“"},
        UsageCase{"LetterOutsideTheCodePageForTheKeyText", {"--schluessel", "-w", "ЖBCDEF"}, "„Ж“"},
        UsageCase{"KeyFileGivenAsSettingFile", {"-E", "geheim.txt", "brief.txt"}, "Zeile 1: enthält kein „=“"},
        UsageCase{
            "DepthNotOffered", {"--tiefe", "48", "brief.txt"}, "--tiefe muss 16, 32, 64 oder 128 sein, nicht „48“."},
        UsageCase{"DepthWithLeadingZero", {"-t", "064", "brief.txt"}, "-t muss"},
        UsageCase{"DepthByItsOwnName", {"--schluesseltiefe", "8", "brief.txt"}, "--schluesseltiefe muss"},
        UsageCase{"DepthWithAnUmlaut", {"--schlüsseltiefe", "8", "brief.txt"}, "--schlüsseltiefe muss"},
        UsageCase{"DepthAbbreviated", {"--schluesselt", "8", "brief.txt"}, "--schluesseltiefe muss"},
        UsageCase{"OptionWithoutValue", {"brief.txt", "--walze"}, "--walze braucht einen Wert"},
        UsageCase{"UnknownOption", {"--farbe", "brief.txt"}, "Die Option „--farbe“ gibt es nicht."},
        UsageCase{"UnknownShortOption", {"-k", "brief.txt"}, "Die Option „-k“ gibt es nicht."},
        // "-datei.txt" would be -d -a -t ei.txt: a file name, most likely.
        UsageCase{"FileNameWithADash",
                  {"-datei.txt"},
                  "Ist „-datei.txt“ ein Dateiname, schreiben Sie „--“ davor (zeltra-cli -- -datei.txt) oder "
                  "„./-datei.txt“."},
        UsageCase{"UnknownOptionMaybeAFile", {"-x.txt"}, "schreiben Sie „--“ davor (zeltra-cli -- -x.txt)"},
        UsageCase{
            "UmlautNamedAsTyped", {"--prüfen", "--schlüssel"}, "--schlüssel und --prüfen schließen einander aus."},
        UsageCase{"UnknownShortOptionInAGroup", {"-qk", "brief.txt"}, "Die Option „-k“ gibt es nicht."},
        UsageCase{"AmbiguousAbbreviation",
                  {"--walzen", "QWERTZ", "brief.txt"},
                  "„--walzen“ ist mehrdeutig: Sie kann --walzenstellung oder --walzennummern bedeuten."},
        UsageCase{"AmbiguousOldAndNewNames", {"--schl", "brief.txt"}, "„--schl“ ist mehrdeutig"},
        UsageCase{"ValueNotTaken", {"--ersetzen=ja", "brief.txt"}, "--ersetzen erwartet keinen Wert"},
        UsageCase{"ValueNotTakenByAnOldName", {"--kennwort=Sommer2026!"}, "--kennwort erwartet keinen Wert."},
        UsageCase{"ShortOptionWithoutValue", {"brief.txt", "-w"}, "Die Option -w braucht einen Wert."},
        UsageCase{"BothDirections", {"-e", "-d", "brief.txt"}, "schließen einander aus"},
        UsageCase{"ExtensionTooLong", {"--endung", "jpeg", "-", "-"}, "höchstens drei Zeichen"},
        UsageCase{"ExtensionWhenDecrypting", {"-d", "--endung", "txt", "brief.txt"}, "nur beim Verschlüsseln"},
        UsageCase{"KeyAndSourceFromStandardInput", {"-s", "-", "-", "-"}, "nicht zugleich QUELLE"},
        UsageCase{"StandardInputAmongSeveral", {"--mehrere", "brief.txt", "-"}, "Standardeingabe"},
        UsageCase{"AskedAndKeyFile", {"-a", "-s", "lang.txt", "brief.txt"}, "schließen einander aus"},
        UsageCase{"ThreeFiles", {"brief.txt", "a.zlt", "b.zlt"}, "Zu viele Dateien"},
        UsageCase{"EmptySourceName", {""}, "leerer Dateiname"},
        UsageCase{"KeyTextWithFile", {"--kennwort", "brief.txt"}, "--kennwort nimmt keine Dateien an"},
        UsageCase{"KeyTextWithKeyFile",
                  {"--kennwort", "--kennwort-datei", "lang.txt"},
                  "--kennwort und --kennwort-datei schließen einander aus."},
        UsageCase{"KeyTextTooLong", {"--kennwort-datei", "lang.txt", "brief.txt"}, "zu lang"},
        UsageCase{"KeyFileHuge", {"--kennwort-datei", "riesig.txt", "brief.txt"}, "zu lang"},
        // A key or setting file that cannot be used is a key input that
        // cannot be used, whatever the reason.
        UsageCase{"MissingKeyFile", {"--kennwort-datei", "fehlt.txt", "brief.txt"}, "„fehlt.txt“ kann nicht gelesen"},
        UsageCase{"KeyFileIsAFolder", {"-s", "ordner", "brief.txt"}, "„ordner“ kann nicht gelesen"},
        UsageCase{"KeyFileNotUtf8", {"-s", "latin1.txt", "brief.txt"}, "keinen gültigen UTF-8-Text"},
        UsageCase{"MissingSettingFile", {"-E", "fehlt.txt", "brief.txt"}, "„fehlt.txt“ kann nicht gelesen"},
        UsageCase{"SettingFileIsAFolder", {"-E", "ordner", "brief.txt"}, "„ordner“ kann nicht gelesen"}),
    CaseName<UsageCase>);

TEST(CliHelp, HelpAndVersionGoToStandardOutput)
{
    const RunResult help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Aufruf:\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--kennwort-datei"), std::string::npos);
    // Arguments are visible to other users; the setting file is the way out.
    EXPECT_NE(help.out.find("--einstellung-datei DATEI"), std::string::npos);
    EXPECT_NE(help.out.find("sieht jeder Benutzer des Rechners mit ps"), std::string::npos) << help.out;
    // A screenful at most, ending with where to read on; every line fits
    // a terminal of 80 columns.
    const auto lines = std::count(help.out.begin(), help.out.end(), '\n');
    EXPECT_LE(lines, 50) << help.out;
    const std::string pointer = "Ausführlich: man zeltra-cli\n";
    EXPECT_EQ(help.out.substr(help.out.size() - std::min(help.out.size(), pointer.size())), pointer);
    std::size_t start = 0;
    for (std::size_t end = help.out.find('\n'); end != std::string::npos; end = help.out.find('\n', start)) {
        const std::string line = help.out.substr(start, end - start);
        EXPECT_LE(zeltra::Utf8Length(line).value_or(999), 80u) << line;
        start = end + 1;
    }
    EXPECT_EQ(help.err, "");

    const RunResult version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    // The GNU form: name and version, copyright, licence, no warranty.
    const std::regex form("zeltra-cli [0-9]+\\.[0-9]+\\.[0-9]+\n"
                          "Copyright \\(C\\) [0-9]{4} .+\n"
                          "Lizenz GPLv3\\+: GNU GPL Version 3 oder neuer <https://gnu.org/licenses/gpl.html>.\n"
                          "Dies ist freie Software: .+\n"
                          "Es gibt KEINE GARANTIE, .+\n");
    EXPECT_TRUE(std::regex_match(version.out, form)) << version.out;
    EXPECT_EQ(version.err, "");
    for (const char* shortForm : {"-h", "-V"}) {
        const RunResult same = RunCli({shortForm});
        EXPECT_EQ(same.status, 0);
        EXPECT_EQ(same.out, std::string(shortForm) == "-h" ? help.out : version.out);
    }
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
        FileProblemCase{"ZltTooShort", {"kurz.zlt", "ordner/kurz.txt"}, "keine gültige zlt-Datei"},
        FileProblemCase{"CheckFieldNotDigits", {"ziffern.zlt", "ordner/z.txt"}, "keine gültige zlt-Datei"},
        FileProblemCase{"SameFile", {"brief.txt", "./ordner/../brief.txt"}, "dieselbe Datei"},
        FileProblemCase{"DerivedTargetIsTheSource", {"selbst.zlt"}, "dieselbe Datei"},
        FileProblemCase{"TargetFolderMissing", {"brief.txt", "fehlt/brief.zlt"}, "kann nicht angelegt werden"},
        FileProblemCase{"TargetFolderIsAFile", {"brief.txt", "brief.txt/brief.zlt"}, "kann nicht angelegt werden"}),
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
    EXPECT_EQ(DifferenceFromBytes(dir / "gross.zlt", "alt"), "");
    EXPECT_EQ(DifferenceFromBytes(dir / "gross.bin", plain), "");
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
        EXPECT_NE(result.err.find("keine gültige zlt-Datei"), std::string::npos) << result.err;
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
// Messages: names cannot steer the terminal, and a closed standard error does
// not spoil a finished run

// The characters that reorder text or take no room, and the line and
// paragraph separators, in UTF-8.
const std::vector<std::string> FORMATTING = {"\u061C", "\u200B", "\u200C", "\u200D", "\u200E", "\u200F",
                                             "\u2028", "\u2029", "\u202A", "\u202B", "\u202C", "\u202D",
                                             "\u202E", "\u2066", "\u2067", "\u2068", "\u2069", "\uFEFF"};

// True when the text holds a control character other than the line ends
// that end its messages, a character that reorders or hides text, or a
// byte outside well-formed UTF-8.
bool HasRawControls(const std::string& text)
{
    if (!zeltra::Utf8Length(text)) {
        return true;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if ((c < 0x20 && c != '\n') || c == 0x7F || c1) {
            return true;
        }
    }
    return std::any_of(FORMATTING.begin(), FORMATTING.end(),
                       [&](const std::string& character) { return text.find(character) != std::string::npos; });
}

struct ControlNameCase {
    const char* name;
    std::string fileName;
    std::string shown; // as messages show it
};

class CliControlName : public testing::TestWithParam<ControlNameCase> {};

TEST_P(CliControlName, EveryMessageShowsTheNameEscaped)
{
    const ControlNameCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / c.fileName, "Inhalt");
    const std::vector<std::pair<std::vector<std::string>, std::string>> runs = {
        {{c.fileName, c.fileName + ".zlt"}, "zeltra-cli: Verschlüsselt: " + c.shown + " -> " + c.shown + ".zlt\n"},
        {{c.fileName + ".zlt", c.fileName + ".aus"},
         "zeltra-cli: Entschlüsselt: " + c.shown + ".zlt -> " + c.shown + ".aus\n"},
        {{"fehlt" + c.fileName}, "Die Quelldatei „fehlt" + c.shown + "“ wurde nicht gefunden,"},
        {{c.fileName, "fehlt/" + c.fileName}, "Die Zieldatei „fehlt/" + c.shown + "“ kann nicht angelegt"},
        {{c.fileName, c.fileName}, "dieselbe Datei: „" + c.shown + "“."},
        {{"--kennwort-datei", "fehlt" + c.fileName, c.fileName}, "Die Schlüsseldatei „fehlt" + c.shown + "“"},
        {{"--einstellung-datei", "fehlt" + c.fileName, c.fileName}, "Die Einstellungsdatei „fehlt" + c.shown + "“"},
        {{"--tiefe", c.fileName, c.fileName}, "nicht „" + c.shown + "“."},
    };
    for (const auto& [args, part] : runs) {
        const RunResult result = RunCli(args, InFolder(dir));
        EXPECT_NE(result.err.find(part), std::string::npos) << result.err;
        EXPECT_FALSE(HasRawControls(result.err)) << result.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliControlName,
    testing::Values(
        ControlNameCase{"LineEnd", "brief\nGefälscht: alles gut.txt", "brief\\x0aGefälscht: alles gut.txt"},
        ControlNameCase{"CarriageReturn", "a\rb.txt", "a\\x0db.txt"},
        ControlNameCase{"EscapeSequence", "\x1b]0;Titel\x07\x1b[2Jx.txt", "\\x1b]0;Titel\\x07\\x1b[2Jx.txt"},
        ControlNameCase{"TabAndDelete", "a\tb\x7f.txt", "a\\x09b\\x7f.txt"},
        ControlNameCase{"C1Control", "a\u009B2J.txt", "a\\xc2\\x9b2J.txt"},
        ControlNameCase{"NotUtf8", "Schl\xFCssel\x9B.txt", "Schl\\xfcssel\\x9b.txt"},
        ControlNameCase{"Backslash", "a\\x0a.txt", "a\\\\x0a.txt"},
        ControlNameCase{"RightToLeftOverride", "rechnung\u202Egpj.exe", "rechnung\\u{202e}gpj.exe"},
        ControlNameCase{"IsolatesAndMarks", "a\u2067b\u2069\u200Fc.txt", "a\\u{2067}b\\u{2069}\\u{200f}c.txt"},
        ControlNameCase{"InvisibleCharacters", "\uFEFFa\u200Bb\u2028c.txt", "\\u{feff}a\\u{200b}b\\u{2028}c.txt"},
        ControlNameCase{"UmlautsKept", "Grüße €.txt", "Grüße €.txt"}),
    CaseName<ControlNameCase>);

TEST(CliMessages, ClosedStandardErrorDoesNotSpoilTheRun)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    RunOptions options = InFolder(dir);
    options.stderrToClosedPipe = true;

    EXPECT_EQ(RunCli({"brief.txt"}, options).status, 0);
    EXPECT_EQ(ReadFile(dir / "brief.zlt"), ExpectedZlt("brief.txt", "Inhalt", DefaultKey()));
    // A failure keeps its own status.
    EXPECT_EQ(RunCli({"fehlt.txt"}, options).status, 3);
    EXPECT_EQ(RunCli({"--tiefe", "48", "brief.txt"}, options).status, 2);
    EXPECT_EQ(dir.listing(), "brief.txt brief.zlt");
}

// ---------------------------------------------------------------------------
// Target names

struct TargetNameCase {
    const char* name;
    std::string source; // relative to the working folder
    std::string target;
    std::string comesBack; // the name decrypting gives, when it is not the source's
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
    std::string said = "zeltra-cli: Verschlüsselt: " + c.source + " -> " + c.target + "\n";
    if (!c.comesBack.empty()) {
        said += "zeltra-cli: Beim Entschlüsseln kommt „" + fs::path(c.source).filename().string() + "“ als „" +
                c.comesBack + "“ zurück: Eine zlt-Datei bewahrt nur die letzten drei Zeichen des Namens.\n";
    }
    EXPECT_EQ(result.err, said);
    EXPECT_EQ(fs::file_size(dir / c.target), 6 + zeltra::HEADER_LENGTH);

    // What was said holds: decrypting gives that name.
    fs::remove(dir / c.source);
    const RunResult back = RunCli({c.target}, InFolder(dir));
    ASSERT_EQ(back.status, 0) << back.err;
    const fs::path folder = fs::path(c.source).parent_path();
    EXPECT_EQ(
        ReadFile(dir.path() / folder / (c.comesBack.empty() ? fs::path(c.source).filename().string() : c.comesBack)),
        "Inhalt");
}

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
    EXPECT_EQ(result.err, "zeltra-cli: Entschlüsselt: bild.zlt -> bild.peg\n");
    EXPECT_EQ(ReadFile(dir / "bild.peg"), "Bild");
}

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
    EXPECT_EQ(fresh.err, "zeltra-cli: Entschlüsselt: brief.zlt -> anders.txt\n");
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
    int shellStatus; // what a shell shows: 128 + signal
};

class CliSignal : public testing::TestWithParam<SignalCase> {};

// zeltra-cli is non-dumpable, so that its open files in /proc/PID/fd are
// root's to see only.
bool SeesOpenFiles()
{
    return geteuid() == 0;
}

constexpr const char* OPEN_FILES_UNSEEN = "only root sees the open files of zeltra-cli, which is non-dumpable";

// A file in folder, other than skip, that the process has open and that has
// reached min bytes: the temporary file it writes, named or not (an unnamed
// one shows in /proc as "folder/#inode (deleted)").
std::optional<fs::path> FileBeingWritten(pid_t pid, const fs::path& folder, const std::string& skip, std::uintmax_t min)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const fs::path opened = fs::read_symlink(entry.path(), ec);
        if (ec || opened.parent_path() != folder || opened.filename() == skip) {
            continue;
        }
        struct stat st {};
        if (stat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<std::uintmax_t>(st.st_size) >= min) {
            return opened;
        }
    }
    return std::nullopt;
}

// Waits until the process writes its temporary file in folder.
bool AwaitWriting(const Child& child, const fs::path& folder, const std::string& skip)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!FileBeingWritten(child.pid(), folder, skip, 1 << 20)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        entries.push_back(entry.path().filename().string());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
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
    EXPECT_NE(result.err.find(std::string(c.name) + " empfangen"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("abgebrochen"), std::string::npos) << result.err;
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

INSTANTIATE_TEST_SUITE_P(Cli, CliSignal,
                         testing::Values(SignalCase{"SIGINT", SIGINT, 130}, SignalCase{"SIGTERM", SIGTERM, 143},
                                         SignalCase{"SIGHUP", SIGHUP, 129}, SignalCase{"SIGQUIT", SIGQUIT, 131}),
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

// ---------------------------------------------------------------------------
// The world changing during a run: standard input keeps the run open until
// the test ends it, so that the change comes after the run has begun and
// before its result has a name

const std::string APPEARED = "Ein Brief, gespeichert während des Laufs.";

// Waits until the program has begun its run into folder: its temporary file
// holds the header.
bool AwaitBegun(const Child& child, const fs::path& folder)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!FileBeingWritten(child.pid(), folder, "", zeltra::HEADER_LENGTH)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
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
    EXPECT_NE(result.err.find("SIGINT empfangen"), std::string::npos) << result.err;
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
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!child.OutputFull() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(child.OutputFull()) << "standard output never filled up";
        child.Signal(SIGINT);
        const RunResult result = child.Wait();

        EXPECT_EQ(result.status, 1000 + SIGINT) << result.err;
        EXPECT_NE(result.err.find("SIGINT empfangen. Die Schlüsselung wurde abgebrochen."), std::string::npos)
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
// Permissions of the result

// Sets the umask that started programs inherit, for the life of the object.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(umask(mask)) {}
    ~ScopedUmask() { umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

unsigned ModeOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777U;
}

struct PermissionCase {
    const char* name;
    bool decrypt;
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
    if (c.decrypt) {
        ASSERT_EQ(RunCli({"brief.txt"}, InFolder(dir)).status, 0);
        fs::remove(dir / "brief.txt");
        std::swap(source, target);
    }
    ASSERT_EQ(chmod((dir / source).c_str(), c.sourceMode), 0);
    if (c.targetMode >= 0) {
        WriteFile(dir / target, "vorher");
        ASSERT_EQ(chmod((dir / target).c_str(), static_cast<mode_t>(c.targetMode)), 0);
    }
    ScopedUmask mask(c.umask);
    const RunResult result = RunCli({"--ersetzen", source}, InFolder(dir));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ModeOf(dir / target), c.expected);
    EXPECT_EQ(dir.listing(), "brief.txt brief.zlt");
}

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
    const std::string list = "u::rw-,u:4242:r--,g::---,m::r--,o::---";
    WriteFile(dir / "brief.txt", "Geheimer Brief");
    WriteFile(dir / "brief.zlt", "vorher");
    ASSERT_EQ(chmod((dir / "brief.zlt").c_str(), 0600), 0);
    ASSERT_TRUE(zeltra::test::SetAccessListText(dir / "brief.zlt", list));
    const RunResult result = RunCli({"--ersetzen", "brief.txt"}, InFolder(dir));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(zeltra::test::AccessListText(dir / "brief.zlt"), list);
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
    for (const char* source : {"brief.txt", "brief.zlt"}) {
        if (std::string(source) == "brief.zlt") {
            ASSERT_EQ(RunCli({"brief.txt"}, InFolder(dir)).status, 0);
        }
        const RunResult result = RunCli({source, "ziel"}, InFolder(dir));
        EXPECT_EQ(result.status, 3) << source;
        EXPECT_NE(result.err.find("Die Zieldatei „ziel“ ist keine gewöhnliche Datei und wird nicht ersetzt."),
                  std::string::npos)
            << result.err;
        struct stat st {};
        ASSERT_EQ(lstat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
    }
    EXPECT_EQ(dir.listing(), "brief.txt brief.zlt ziel");
}

INSTANTIATE_TEST_SUITE_P(Cli, CliSpecialTarget,
                         testing::Values(SpecialTargetCase{"Device", S_IFCHR}, SpecialTargetCase{"Pipe", S_IFIFO},
                                         SpecialTargetCase{"Folder", S_IFDIR}),
                         CaseName<SpecialTargetCase>);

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
    EXPECT_TRUE(Contains(result.err, "zeltra-cli: Verschlüsselt: brief.txt -> brief.zlt\n")) << result.err;
    EXPECT_TRUE(Contains(result.err, "zeltra-cli: Entschlüsselt: bericht 2023.zlt -> bericht 2023.odt\n"))
        << result.err;
    // Each bad file named in its message, once.
    for (const std::string& failing : c.failing) {
        EXPECT_EQ(Occurrences(result.err, "„" + failing + "“"), 1u) << failing << "\n" << result.err;
    }
    // Nothing of a failed file, no temporary file.
    EXPECT_EQ(dir.listing(), "alt.pdf alt.zlt bericht 2023.odt bericht 2023.zlt brief.txt brief.zlt fremd.zlt "
                             "kaputt.zlt");
}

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
    EXPECT_TRUE(Contains(encrypted.err, "zeltra-cli: Verschlüsselt: -v.txt -> -v.zlt\n")) << encrypted.err;
    EXPECT_TRUE(Contains(encrypted.err, "zeltra-cli: Verschlüsselt: mit Leerzeichen.txt -> mit Leerzeichen.zlt\n"));
    EXPECT_EQ(LastLine(encrypted.err), "zeltra-cli: 0 entschlüsselt, 3 verschlüsselt, 0 Fehler");

    fs::create_directory(dir / "zurueck");
    const RunResult decrypted = RunCli(Concat({"--ziel-ordner", "zurueck", "--mehrere", "--"}, zlts), InFolder(dir));
    ASSERT_EQ(decrypted.status, 0) << decrypted.err;
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(ReadFile(dir / ("zurueck/" + names[i])) == ReadFile(dir / names[i])) << names[i];
    }

    const RunResult checked = RunCli(Concat({"--pruefen", "--"}, zlts), InFolder(dir));
    EXPECT_EQ(checked.status, 0) << checked.err;
    // Bytes that are not UTF-8 are shown escaped, as in every message.
    EXPECT_EQ(checked.out, zlts[0] + ": passt\n" + zlts[1] + ": passt\n" + "\\xff\\xfe-latin\\xe4.zlt: passt\n");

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
    EXPECT_EQ(result.err, "zeltra-cli: Entschlüsselt: archiv/brief.zlt -> klar/brief.txt\n"
                          "zeltra-cli: Entschlüsselt: archiv/foto.2019.zlt -> klar/foto.jpg\n"
                          "zeltra-cli: 2 entschlüsselt, 0 verschlüsselt, 0 Fehler\n");
}

TEST(CliTargetFolder, SingleSourceWithoutTarget)
{
    TempDir dir;
    fs::create_directory(dir / "aus");
    WriteFile(dir / "brief.txt", "Brief");
    const RunResult result = RunCli({"--ziel-ordner", "aus", "brief.txt"}, InFolder(dir));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "zeltra-cli: Verschlüsselt: brief.txt -> aus/brief.zlt\n");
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
    EXPECT_TRUE(Contains(result.err, "Die Quelldatei „fehlt.zlt“ wurde nicht gefunden")) << result.err;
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

    const RunResult toFile = RunCli(args, InFolder(dir));
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.err,
              "zeltra-cli: Verschlüsselt: erste.txt -> erste.zlt\nzeltra-cli: Verschlüsselt: zweite.txt -> zweite.zlt\n"
              "zeltra-cli: 0 entschlüsselt, 2 verschlüsselt, 0 Fehler\n");

    RunOptions terminal = InFolder(dir);
    terminal.stderrIsTerminal = true;
    const RunResult toTerminal = RunCli(Concat({"--ersetzen"}, args), terminal);
    ASSERT_EQ(toTerminal.status, 0) << toTerminal.err;
    // The bar counts the bytes of both files: the first ends at 41 %.
    // Sizes under 1 MiB in KiB.
    EXPECT_TRUE(Contains(toTerminal.err, " 41 %  4 von 11 KiB  erste.txt")) << toTerminal.err;
    EXPECT_TRUE(Contains(toTerminal.err, "100 %  11 von 11 KiB  zweite.txt")) << toTerminal.err;
    EXPECT_TRUE(Contains(toTerminal.err, "zeltra-cli: 0 entschlüsselt, 2 verschlüsselt, 0 Fehler"));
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
    EXPECT_TRUE(Contains(result.err, std::string(c.name) + " empfangen. „gross.bin“: ")) << result.err;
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

// ---------------------------------------------------------------------------
// As a filter: "-" as SOURCE reads standard input, "-" as TARGET (or no
// TARGET after "-") writes standard output

// The zlt file of plain as an encryption from standard input writes it.
std::string ExpectedStreamZlt(const std::string& field, const std::string& plain, const zeltra::KeySetting& key)
{
    return field + ExpectedZlt("x", plain, key).substr(zeltra::EXTENSION_FIELD_LENGTH);
}

struct FilterCase {
    const char* name;
    std::vector<std::string> args; // before the operands "-" "-"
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
    EXPECT_TRUE(encrypted.out == ExpectedStreamZlt(c.field, plain, DefaultKey()));

    // zeltra-cli - - < a.zlt > a.txt, and the same without TARGET.
    RunOptions back;
    back.input = encrypted.out;
    for (const std::vector<std::string>& operands : {std::vector<std::string>{"-", "-"}, {"-"}}) {
        const RunResult decrypted = RunCli(operands, back);
        ASSERT_EQ(decrypted.status, 0) << decrypted.err;
        EXPECT_EQ(decrypted.err, "");
        EXPECT_TRUE(decrypted.out == plain);
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, CliFilter,
                         testing::Values(FilterCase{"Encrypt", {"-e"}, "___"},
                                         FilterCase{"ExtensionOption", {"--endung", "txt"}, "txt"},
                                         FilterCase{"ShortExtensionPadded", {"--endung", "c"}, "__c"},
                                         FilterCase{"ExtensionInTheCodePage", {"-e", "--endung", "ä"}, "__\xE4"}),
                         CaseName<FilterCase>);

TEST(CliFilter, FileToStandardOutputAndStandardInputToFile)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    const RunResult toOutput = RunCli({"brief.txt", "-"}, InFolder(dir));
    ASSERT_EQ(toOutput.status, 0) << toOutput.err;
    EXPECT_EQ(toOutput.out, ExpectedZlt("brief.txt", "Inhalt", DefaultKey()));
    EXPECT_EQ(dir.listing(), "brief.txt");

    RunOptions fromInput = InFolder(dir);
    fromInput.input = toOutput.out;
    const RunResult toFile = RunCli({"-", "zurueck.txt"}, fromInput);
    ASSERT_EQ(toFile.status, 0) << toFile.err;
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
    const RunResult result = RunCli({"-w", "QWERTZ", "-"}, options);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, WrongKey("-"));
}

TEST(CliFilter, SourceAndStandardOutputTheSameFile)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    RunOptions options = InFolder(dir);
    options.stdoutPath = dir / "brief.txt";
    const RunResult result = RunCli({"brief.txt", "-"}, options);
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("dieselbe Datei"), std::string::npos) << result.err;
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
    full.stdoutPath = "/dev/full";
    const RunResult toOutput = RunCli({"brief.txt", "-"}, full);
    EXPECT_EQ(toOutput.status, 3);
    EXPECT_NE(toOutput.err.find("Die Standardausgabe konnte nicht vollständig geschrieben werden, weil auf dem "
                                "Datenträger kein Platz mehr ist. Was die Standardausgabe bis dahin erhielt, ist "
                                "unvollständig."),
              std::string::npos)
        << toOutput.err;
    for (const RunResult* result : {&fromInput, &toOutput}) {
        EXPECT_EQ(result->err.find("„-“"), std::string::npos) << result->err;
    }
}

// ---------------------------------------------------------------------------
// -e and -d decide the direction whatever the name says

TEST(CliDirection, DecryptsAnUpperCaseName)
{
    TempDir dir;
    WriteFile(dir / "BRIEF.ZLT", ExpectedZlt("brief.txt", "Inhalt", DefaultKey()));
    const RunResult byName = RunCli({"BRIEF.ZLT"}, InFolder(dir));
    ASSERT_EQ(byName.status, 0) << byName.err;
    EXPECT_EQ(byName.err, "zeltra-cli: Verschlüsselt: BRIEF.ZLT -> BRIEF.zlt\n");

    for (const char* option : {"-d", "--entschluesseln"}) {
        const RunResult result = RunCli({option, "--ersetzen", "BRIEF.ZLT"}, InFolder(dir));
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "zeltra-cli: Entschlüsselt: BRIEF.ZLT -> BRIEF.txt\n");
        EXPECT_EQ(ReadFile(dir / "BRIEF.txt"), "Inhalt");
    }
}

TEST(CliDirection, EncryptsAZltNameAndBatchesFollow)
{
    TempDir dir;
    WriteFile(dir / "daten.zlt", "kein Kopf");
    const RunResult result = RunCli({"--verschluesseln", "daten.zlt", "doppelt.zlt"}, InFolder(dir));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile(dir / "doppelt.zlt"), ExpectedZlt("daten.zlt", "kein Kopf", DefaultKey()));

    WriteFile(dir / "A.ZLT", ExpectedZlt("a.txt", "eins", DefaultKey()));
    WriteFile(dir / "B.ZLT", ExpectedZlt("b.odt", "zwei", DefaultKey()));
    const RunResult batch = RunCli({"-d", "--mehrere", "A.ZLT", "B.ZLT"}, InFolder(dir));
    ASSERT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(ReadFile(dir / "A.txt"), "eins");
    EXPECT_EQ(ReadFile(dir / "B.odt"), "zwei");
    EXPECT_EQ(LastLine(batch.err), "zeltra-cli: 2 entschlüsselt, 0 verschlüsselt, 0 Fehler");
}

// ---------------------------------------------------------------------------
// -q: nothing but errors

TEST(CliQuiet, OnlyErrorsOnStandardError)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    WriteFile(dir / "zweite.txt", "mehr");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-q", "brief.txt"},
                                                 {"--leise", "--ersetzen", "brief.txt"},
                                                 {"--quiet", "--ersetzen", "--mehrere", "brief.txt", "zweite.txt"}}) {
        const RunResult result = RunCli(args, InFolder(dir));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
    }
    EXPECT_EQ(ReadFile(dir / "zweite.zlt"), ExpectedZlt("zweite.txt", "mehr", DefaultKey()));

    const RunResult failed = RunCli({"-q", "--mehrere", "brief.zlt", "fehlt.txt"}, InFolder(dir));
    EXPECT_EQ(failed.status, 3);
    EXPECT_NE(failed.err.find("zeltra-cli: Die Quelldatei „fehlt.txt“ wurde nicht gefunden"), std::string::npos)
        << failed.err;
    EXPECT_EQ(failed.err.find("Entschlüsselt"), std::string::npos) << failed.err;
    EXPECT_EQ(failed.err.find("Fehler\n"), std::string::npos) << failed.err;
}

// ---------------------------------------------------------------------------
// One rule for the exit status, as --help and the manual give it: 0 done,
// 1 wrong key setting, 2 usage error or unusable key input or setting file,
// 3 a file that cannot be read or written or was not replaced. The statuses
// of the signals (128 + n) are CliSignal's.

struct ExitStatusCase {
    const char* name;
    std::vector<std::string> args;
    int status;
};

class CliExitStatus : public testing::TestWithParam<ExitStatusCase> {};

TEST_P(CliExitStatus, OneRuleForEveryKindOfEnd)
{
    const ExitStatusCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    WriteFile(dir / "fremd.zlt", ExpectedZlt("fremd.txt", "x", KeyFor(QWERTZ, ZEROS, "anders")));
    WriteFile(dir / "vorhanden.zlt", "schon da");
    WriteFile(dir / "leer.txt", "");
    WriteFile(dir / "latin1.txt", "walzenstellung=QWERTZ\nwalzennummern=314159\nschluessel=gr\xFCn\n");
    WriteFile(dir / "kyrillisch.txt", "ключ");
    const RunResult result = RunCli(c.args, InFolder(dir));
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.err.empty(), c.status == 0) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliExitStatus,
    testing::Values(ExitStatusCase{"Done", {"-q", "brief.txt"}, 0}, ExitStatusCase{"WrongKeySetting", {"fremd.zlt"}, 1},
                    ExitStatusCase{"UnknownOption", {"--farbe", "brief.txt"}, 2},
                    ExitStatusCase{"RotorDigitsNotSix", {"-n", "31415g", "brief.txt"}, 2},
                    ExitStatusCase{"KeyFileMissing", {"-s", "fehlt.txt", "brief.txt"}, 2},
                    ExitStatusCase{"KeyFileEmpty", {"-s", "leer.txt", "brief.txt"}, 2},
                    ExitStatusCase{"KeyFileWithForeignCharacters", {"-s", "kyrillisch.txt", "brief.txt"}, 2},
                    ExitStatusCase{"SettingFileMissing", {"-E", "fehlt.txt", "brief.txt"}, 2},
                    ExitStatusCase{"SettingFileEmpty", {"-E", "leer.txt", "brief.txt"}, 2},
                    ExitStatusCase{"SettingFileNotUtf8", {"-E", "latin1.txt", "brief.txt"}, 2},
                    ExitStatusCase{"SourceMissing", {"fehlt.txt"}, 3},
                    ExitStatusCase{"TargetNotReplaced", {"brief.txt", "vorhanden.zlt"}, 3},
                    ExitStatusCase{"TargetFolderMissing", {"brief.txt", "fehlt/brief.zlt"}, 3}),
    CaseName<ExitStatusCase>);

TEST(CliExitStatus, HelpListsEveryStatus)
{
    const RunResult help = RunCli({"--help"});
    for (const char* line : {"  0    fertig", "  1    Schlüsseleinstellung falsch",
                             "  2    falscher Aufruf, unbrauchbare Schlüsseleingabe oder Einstellungsdatei",
                             "  3    Datei nicht lesbar, nicht schreibbar oder nicht ersetzt", "  129  ", "  130  ",
                             "  131  ", "  143  "}) {
        EXPECT_TRUE(Contains(help.out, std::string("\n") + line)) << line << "\n" << help.out;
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
    WriteZlt(dir / "brief.zlt", "brief.txt", "Lieber Hans", KeyFor(RAVOLK, PI_DIGITS, "x"));
    WriteFile(dir / "schluessel.txt", "x");
    RunOptions options = InFolder(dir);
    options.stdoutIsTerminal = true;
    options.input = c.input;
    const RunResult result = RunCli(Concat({"-n", "314159", "-s", "schluessel.txt"}, c.args), options);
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
    EXPECT_EQ(dir.listing(), "brief.txt brief.zlt schluessel.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliTerminalOutput,
    testing::Values(TerminalOutputCase{"FileToTheTerminal", {"brief.txt", "-"}, std::nullopt, true},
                    TerminalOutputCase{"StandardInputEncrypted", {"-e", "-"}, "Lieber Hans", true},
                    TerminalOutputCase{"ExtensionGiven", {"--endung", "txt", "-", "-"}, "Lieber Hans", true},
                    TerminalOutputCase{"DecryptedToTheTerminal", {"brief.zlt", "-"}, std::nullopt, false}),
    CaseName<TerminalOutputCase>);

struct DefaultWarningCase {
    const char* name;
    std::vector<std::string> args;
    bool warned;
};

class CliDefaultSetting : public testing::TestWithParam<DefaultWarningCase> {};

TEST_P(CliDefaultSetting, EncryptingWithItIsWarnedOfOnce)
{
    const DefaultWarningCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    WriteFile(dir / "notiz.txt", "Notiz");
    WriteZlt(dir / "alt.zlt", "alt.txt", "alt");
    WriteFile(dir / "schluessel.txt", "eigener Schlüssel");
    WriteFile(dir / "vorgabe.txt", "walzenstellung=ravolk\nwalzennummern=000000\n");
    const RunResult result = RunCli(c.args, InFolder(dir));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.warnedOfTheDefault, c.warned) << result.err;
    // One line, once: never again further on.
    EXPECT_FALSE(Contains(result.err, "Vorgabe")) << result.err;
}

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
                    DefaultWarningCase{"PrintingTheKeyText", {"--schluessel"}, false}),
    CaseName<DefaultWarningCase>);

// ---------------------------------------------------------------------------
// The empty key text: a file the window encrypted with an empty field
// "Schlüssel" decrypts and encrypts through --leerer-schluessel or an empty
// schluessel= line; every other empty key input stays refused.

TEST(CliEmptyKey, KnownAnswerOfTheEmptyKeyTextBothWays)
{
    const auto rows = zeltra::test::KnownAnswers("keystream");
    const auto empty = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row[1] == "-"; });
    ASSERT_NE(empty, rows.end());
    ASSERT_EQ((*empty)[0], "RAVOLK");
    TempDir dir;
    // Zeros show the keystream itself, as the file holds it: upper-cased.
    const std::string zeros(zeltra::BLOCK_SIZE, '\0');
    WriteFile(dir / "null.bin", zeros);
    WriteFile(dir / "einstellung.txt", "walzenstellung=RAVOLK\nwalzennummern=000000\nschluessel=\n");

    const RunResult encrypted = RunCli({"-q", "--leerer-schluessel", "null.bin", "null.zlt"}, InFolder(dir));
    ASSERT_EQ(encrypted.status, 0) << encrypted.err;
    const std::string zlt = ReadFile(dir / "null.zlt");
    ASSERT_EQ(zlt.size(), zeros.size() + zeltra::HEADER_LENGTH);
    const std::string payload = zlt.substr(zeltra::HEADER_LENGTH);
    EXPECT_EQ(zeltra::test::ToHex(payload.substr(0, 32)),
              zeltra::test::ToHex(zeltra::AnsiUpper(zeltra::test::FromHex((*empty)[2]))));
    EXPECT_EQ(zeltra::test::ToHex(payload.substr(zeltra::BLOCK_SIZE - 32)),
              zeltra::test::ToHex(zeltra::AnsiUpper(zeltra::test::FromHex((*empty)[3]))));
    EXPECT_EQ(zlt.substr(zeltra::EXTENSION_FIELD_LENGTH, zeltra::HEADER_LENGTH - zeltra::EXTENSION_FIELD_LENGTH),
              zeltra::FormatCheckValue(zeltra::SchluesselTest(KeyFor(RAVOLK, ZEROS, ""))));

    // Back through the option and through the setting file; the key text
    // of the rotors does not fit.
    const RunResult wrong = RunCli({"null.zlt", "falsch.bin"}, InFolder(dir));
    EXPECT_EQ(wrong.status, 1) << wrong.err;
    for (const std::vector<std::string>& keyOptions :
         {std::vector<std::string>{"--leerer-schluessel"}, {"--leerer-schlüssel"}, {"-E", "einstellung.txt"}}) {
        SCOPED_TRACE(keyOptions.front());
        const RunResult back = RunCli(Concat(keyOptions, {"--ersetzen", "null.zlt", "zurueck.bin"}), InFolder(dir));
        ASSERT_EQ(back.status, 0) << back.err;
        EXPECT_TRUE(ReadFile(dir / "zurueck.bin") == zeros);
    }
    EXPECT_EQ(dir.listing(), "einstellung.txt null.bin null.zlt zurueck.bin");
}

TEST(CliEmptyKey, OnlyWhereItIsSaid)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    WriteFile(dir / "leer.txt", "");
    WriteFile(dir / "mit-schluessel.txt", "walzenstellung=RAVOLK\nwalzennummern=000000\nschluessel=\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::optional<std::string> input;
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
    std::string fileText;
    zeltra::KeySetting key;
};

class CliSettingFileNames : public testing::TestWithParam<SettingNamesCase> {};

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
// Every option with "ue" in its name is understood with "ü" too, and the
// messages name an option as it was typed

struct AliasCase {
    const char* name;
    std::vector<std::string> typed;
    std::vector<std::string> same;
};

class CliAliases : public testing::TestWithParam<AliasCase> {};

TEST_P(CliAliases, UmlautSpellingDoesWhatTheOwnNameDoes)
{
    const AliasCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    WriteFile(dir / "schluessel.txt", "geheim");
    WriteZlt(dir / "alt.zlt", "alt.txt", "alt", KeyFor(RAVOLK, PI_DIGITS, "geheim"));
    RunOptions options = InFolder(dir);
    const RunResult typed = RunCli(Concat({"-n", "314159"}, c.typed), options);
    const std::string typedListing = dir.listing();
    const std::string typedZlt = fs::exists(dir / "brief.zlt") ? ReadFile(dir / "brief.zlt") : "";
    fs::remove(dir / "brief.zlt");
    fs::remove(dir / "alt.txt");
    const RunResult same = RunCli(Concat({"-n", "314159"}, c.same), options);
    EXPECT_EQ(typed.status, same.status) << typed.err;
    EXPECT_EQ(typed.out, same.out);
    EXPECT_EQ(typedListing, dir.listing());
    EXPECT_TRUE(typedZlt == (fs::exists(dir / "brief.zlt") ? ReadFile(dir / "brief.zlt") : ""));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliAliases,
    testing::Values(
        AliasCase{
            "Check", {"--prüfen", "-s", "schluessel.txt", "alt.zlt"}, {"--pruefen", "-s", "schluessel.txt", "alt.zlt"}},
        AliasCase{"KeyFile", {"--schlüssel-datei", "schluessel.txt", "alt.zlt"}, {"-s", "schluessel.txt", "alt.zlt"}},
        AliasCase{"Depth", {"--schlüsseltiefe", "16", "brief.txt"}, {"-t", "16", "brief.txt"}},
        AliasCase{"Encrypt",
                  {"--verschlüsseln", "-s", "schluessel.txt", "alt.zlt", "brief.zlt"},
                  {"-e", "-s", "schluessel.txt", "alt.zlt", "brief.zlt"}},
        AliasCase{"Decrypt",
                  {"--entschlüsseln", "-s", "schluessel.txt", "alt.zlt"},
                  {"-d", "-s", "schluessel.txt", "alt.zlt"}},
        AliasCase{"PrintKeyText", {"--schlüssel"}, {"--schluessel"}},
        AliasCase{"UmlautAbbreviated", {"--schlüsselt", "16", "brief.txt"}, {"-t", "16", "brief.txt"}}),
    CaseName<AliasCase>);

// ---------------------------------------------------------------------------
// Standard output read by a program that ended (| head): nothing to say to
// anyone, as with the tools of the system; the status stays 3

TEST(CliBrokenPipe, NoMessageAndTheStatusOfAFileThatCannotBeWritten)
{
    TempDir dir;
    WriteZlt(dir / "gross.zlt", "gross.txt", zeltra::test::PatternBytes(200000, 5));
    WriteZlt(dir / "alt.zlt", "alt.txt", "alt");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"gross.zlt", "-"}, {"--pruefen", "alt.zlt", "gross.zlt"}, {"--schluessel"}}) {
        SCOPED_TRACE(args.front());
        RunOptions options = InFolder(dir);
        options.outputReaderGone = true;
        const RunResult result = RunCli(args, options);
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.err, "");
    }
    EXPECT_EQ(dir.listing(), "alt.zlt gross.zlt");
}

// ---------------------------------------------------------------------------
// --endung with two letters stores ".md", as a file named x.md would, and
// the name comes back

TEST(CliExtension, TwoLettersComeBackWithTheirDot)
{
    TempDir dir;
    RunOptions options = InFolder(dir);
    options.input = "# Notiz\n";
    options.stdoutPath = dir / "x.zlt";
    const RunResult encrypted = RunCli({"-n", "314159", "--endung", "md", "-", "-"}, options);
    ASSERT_EQ(encrypted.status, 0) << encrypted.err;
    const std::string zlt = ReadFile(dir / "x.zlt");
    EXPECT_EQ(zlt.substr(0, zeltra::EXTENSION_FIELD_LENGTH), ".md");
    WriteFile(dir / "y.md", "# Notiz\n");
    ASSERT_EQ(RunCli({"-n", "314159", "y.md"}, InFolder(dir)).status, 0);
    EXPECT_EQ(ReadFile(dir / "y.zlt").substr(0, zeltra::EXTENSION_FIELD_LENGTH), ".md");

    const RunResult decrypted = RunCli({"-n", "314159", "x.zlt"}, InFolder(dir));
    ASSERT_EQ(decrypted.status, 0) << decrypted.err;
    EXPECT_EQ(decrypted.err, "zeltra-cli: Entschlüsselt: x.zlt -> x.md\n");
    EXPECT_EQ(ReadFile(dir / "x.md"), "# Notiz\n");
}

// ---------------------------------------------------------------------------
// --mehrere at the terminal: the question about an existing target takes
// "a" (alle) and "k" (keine) for the files that follow; a declined file is
// skipped, not an error, and still not replaced (status 3)

struct BatchAnswerCase {
    const char* name;
    std::vector<std::string> typed; // one answer for each time the question is asked
    std::string replaced;           // which of the three targets were replaced, "j" or "n" for each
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
        EXPECT_EQ(Contains(result.err, "Nichts geschrieben; „" + names[i] + ".zlt“ bleibt unverändert."), !replaced)
            << result.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliBatchAnswers,
    testing::Values(
        BatchAnswerCase{"All", {"a\n"}, "jjj", "0 entschlüsselt, 3 verschlüsselt, 0 Fehler", 0},
        BatchAnswerCase{"AllInFull", {"Alle\n"}, "jjj", "0 entschlüsselt, 3 verschlüsselt, 0 Fehler", 0},
        BatchAnswerCase{"None", {"k\n"}, "nnn", "0 entschlüsselt, 0 verschlüsselt, 3 übersprungen, 0 Fehler", 3},
        BatchAnswerCase{"OneByOne",
                        {"j\n", "n\n", "vielleicht\n", "a\n"},
                        "jnj",
                        "0 entschlüsselt, 2 verschlüsselt, 1 übersprungen, 0 Fehler",
                        3},
        BatchAnswerCase{
            "NoThenNone", {"\n", "keine\n"}, "nnn", "0 entschlüsselt, 0 verschlüsselt, 3 übersprungen, 0 Fehler", 3}),
    CaseName<BatchAnswerCase>);

// ---------------------------------------------------------------------------
// The key text asked for at the terminal, with echo off

RunOptions AtTheKeyboard(const TempDir& dir)
{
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

TEST_P(CliPrompt, AsksTwiceBeforeEncryptingOnceBeforeDecrypting)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    {
        Child child(Concat(GetParam().options, {"brief.txt"}), AtTheKeyboard(dir));
        ASSERT_TRUE(child.AwaitOnTerminal("Schlüssel: "));
        child.Type("Geheimnis\n");
        ASSERT_TRUE(child.AwaitOnTerminal("Schlüssel wiederholen: "));
        child.Type("Geheimnis\n");
        const RunResult result = child.Wait();
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err.find("Geheimnis"), std::string::npos) << result.err;
    }
    EXPECT_EQ(ReadFile(dir / "brief.zlt"), ExpectedZlt("brief.txt", "Inhalt", KeyFor(RAVOLK, ZEROS, "Geheimnis")));

    fs::remove(dir / "brief.txt");
    Child child(Concat(GetParam().options, {"brief.zlt"}), AtTheKeyboard(dir));
    ASSERT_TRUE(child.AwaitOnTerminal("Schlüssel: "));
    child.Type("Geheimnis\n");
    const RunResult result = child.Wait();
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("wiederholen"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Geheimnis"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(dir / "brief.txt"), "Inhalt");
}

INSTANTIATE_TEST_SUITE_P(Cli, CliPrompt,
                         testing::Values(PromptCase{"AskOption", {"--schluessel-abfragen"}},
                                         PromptCase{"OldAskOption", {"--kennwort-abfragen"}},
                                         PromptCase{"ShortAskOption", {"-a"}},
                                         PromptCase{"KeyFileDashOnATerminal", {"--kennwort-datei", "-"}}),
                         CaseName<PromptCase>);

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
    EXPECT_EQ(result.err.find("Geheim"), std::string::npos) << result.err;
    EXPECT_EQ(dir.listing(), "brief.txt");
}

TEST(CliPrompt, WithoutATerminalNothingIsAsked)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    const RunResult result = RunCli({"-a", "brief.txt"}, InFolder(dir));
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("an keinem Terminal"), std::string::npos) << result.err;
    EXPECT_EQ(dir.listing(), "brief.txt");
}

TEST(CliPrompt, CtrlCEndsTheQuestionByTheSignal)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    RunOptions options = AtTheKeyboard(dir);
    Child child({"-a", "brief.txt"}, options);
    ASSERT_TRUE(child.AwaitOnTerminal("Schlüssel: "));
    child.Signal(SIGINT);
    const RunResult result = child.Wait();
    EXPECT_EQ(result.status, 1000 + SIGINT) << result.err;
    EXPECT_EQ(dir.listing(), "brief.txt");
}

// ---------------------------------------------------------------------------
// Every kind of message zeltra-cli writes: headed by its name, in the agreed
// German form (no bracket after a full stop, typographic quotes, German
// system texts even in an English locale, grouped numbers)

TEST(CliMessageForm, EveryMessageHeadedAndInTheAgreedForm)
{
    TempDir dir;
    WriteFile(dir / "brief.txt", "Inhalt");
    WriteFile(dir / "kurz.zlt", "txt");
    WriteFile(dir / "lang.txt", std::string(zeltra::MAX_KEY_TEXT_LENGTH + 1, 'k'));
    WriteFile(dir / "leer.txt", "");
    WriteFile(dir / "kyrillisch.txt", "ключ");
    WriteFile(dir / "latin1.txt", "Schl\xFCssel");
    WriteFile(dir / "fremd.zlt", ExpectedZlt("fremd.txt", "x", KeyFor(QWERTZ, ZEROS, "anders")));
    WriteFile(dir / "e1.txt", "walze=QWERTZ\nnummer=314159\nfarbe=rot\n");
    WriteFile(dir / "e2.txt", "walze QWERTZ\n");
    WriteFile(dir / "e3.txt", "nummer=314159\n");
    WriteFile(dir / "e4.txt", "walze=QWERTZ\nnummer=314159\nwalze=ABCDEF\n");
    WriteFile(dir / "e5.txt", "walze=QWERT\nnummer=314159\n");
    fs::create_directory(dir / "ordner");
    const std::vector<std::vector<std::string>> runs = {
        {},
        {"--farbe"},
        {"-k"},
        {"--walzen", "A"},
        {"--ersetzen=ja", "brief.txt"},
        {"brief.txt", "-w"},
        {"-w", "ABC", "brief.txt"},
        {"-w", "\xC4\xD6\xDC\xE4\xF6\xFC", "brief.txt"},
        {"-t", "48", "brief.txt"},
        {"-e", "-d", "brief.txt"},
        {"--endung", "jpeg", "-"},
        {"-d", "--endung", "a", "brief.txt"},
        {"--schluessel", "brief.txt"},
        {"--schluessel", "--pruefen"},
        {"--schluessel", "-s", "lang.txt"},
        {"--schluessel", "--mehrere"},
        {"--pruefen", "--ziel-ordner", "ordner", "brief.txt"},
        {"-a", "-s", "lang.txt", "brief.txt"},
        {"-s", "-", "-"},
        {"--mehrere", "-"},
        {"brief.txt", "a", "b"},
        {""},
        {"--ziel-ordner", "", "brief.txt"},
        {"--ziel-ordner", "fehlt", "brief.txt"},
        {"--ziel-ordner", "brief.txt", "brief.txt"},
        {"--ziel-ordner", "ordner", "brief.txt", "x.zlt"},
        {"-s", "lang.txt", "brief.txt"},
        {"-s", "leer.txt", "brief.txt"},
        {"-s", "kyrillisch.txt", "brief.txt"},
        {"-s", "latin1.txt", "brief.txt"},
        {"-s", "fehlt.txt", "brief.txt"},
        {"-s", "ordner", "brief.txt"},
        {"-a", "brief.txt"},
        {"-E", "fehlt.txt", "brief.txt"},
        {"-E", "e1.txt", "brief.txt"},
        {"-E", "e2.txt", "brief.txt"},
        {"-E", "e3.txt", "brief.txt"},
        {"-E", "e4.txt", "brief.txt"},
        {"-E", "e5.txt", "brief.txt"},
        {"-n", "31415g", "brief.txt"},
        {"-datei.txt"},
        {"--schlüssel", "brief.txt"},
        {"-E", "e1.txt", "-w", "QWERTZ", "brief.txt"},
        {"-E", "e1.txt", "-n", "314159", "brief.txt"},
        {"-E", "-", "-s", "-", "brief.txt"},
        {"fehlt.txt"},
        {"ordner"},
        {"kurz.zlt", "ordner/k.txt"},
        {"fremd.zlt"},
        {"--mehrere", "fremd.zlt", "fehlt.txt", "kurz.zlt"},
        {"--pruefen", "fremd.zlt", "fehlt.txt", "kurz.zlt", "brief.txt"},
        {"brief.txt", "brief.txt"},
        {"brief.txt", "fehlt/brief.zlt"},
        {"brief.txt", "ordner"},
        {"-d", "brief.txt", "ordner/b.txt"},
    };
    RunOptions english = InFolder(dir);
    setenv("LC_ALL", "C.UTF-8", 1); // the C library's own texts in English, where any appear
    for (const std::vector<std::string>& args : runs) {
        const RunResult result = RunCli(args, english);
        std::string trace;
        for (const std::string& arg : args) {
            trace += "[" + arg + "] ";
        }
        SCOPED_TRACE(trace);
        EXPECT_NE(result.status, 0);
        ASSERT_FALSE(result.err.empty());
        EXPECT_EQ(result.err.rfind("zeltra-cli: ", 0), 0u) << result.err;
        EXPECT_EQ(zeltra::test::MessageFormProblem(result.err), "") << result.err;
    }
    unsetenv("LC_ALL");
}

} // namespace
