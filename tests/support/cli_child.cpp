// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_child.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>

#include "cli_expected.h"
#include "wait_until.h"

namespace zeltra::test {
namespace {

namespace fs = std::filesystem;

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

// Starts a program with the given arguments. stdin, stdout and stderr are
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

// The two ends of a new pipe, closed on exec.
std::pair<int, int> NewPipe()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    return {ends[0], ends[1]};
}

// A new pseudo-terminal, both sides closed on exec: master and slave.
std::pair<int, int> NewTerminal()
{
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    return {master, slave};
}

// Waits for a child until the deadline; one that hangs then is killed.
// Whether it ended by itself.
bool WaitWithDeadline(pid_t pid, int& waitStatus)
{
    const bool ended = WaitUntil([&] { return waitpid(pid, &waitStatus, WNOHANG) != 0; }, RUN_WAIT);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &waitStatus, 0);
    }
    return ended;
}

int OpenOrDie(const std::string& path, int flags)
{
    const int fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + path);
    }
    return fd;
}

} // namespace

Child::Child(const std::vector<std::string>& args, const RunOptions& options)
{
    int in = OpenInput(options);
    const int out = OpenOutput(options);
    const int err = OpenError(options, in);
    pid_ = Spawn(ProgramFor(options), args, in, out, err, options);
    close(in);
    close(out);
    close(err);
    captureStdout_ =
        options.stdoutPath.empty() && !options.stalledOutput && !options.stdoutIsTerminal && !options.outputReaderGone;
    captureStderr_ = !options.stderrIsTerminal && !options.controllingTerminal && !options.stderrToClosedPipe;
}

int Child::OpenInput(const RunOptions& options)
{
    if (options.input) {
        WriteFile(capture_ / "stdin", *options.input);
    }
    if (options.inputPipe) {
        const auto [readEnd, writeEnd] = NewPipe();
        input_ = writeEnd;
        return readEnd;
    }
    return OpenOrDie(!options.inputPath.empty() ? options.inputPath
                     : options.input            ? capture_ / "stdin"
                                                : "/dev/null",
                     O_RDONLY);
}

int Child::OpenOutput(const RunOptions& options)
{
    if (options.stdoutIsTerminal) {
        const auto [master, slave] = NewTerminal();
        outputTerminal_ = master;
        // Held open here too, so that what the program showed can still be
        // read after it ended (a terminal nobody holds hangs up).
        outputTerminalSlave_ = fcntl(slave, F_DUPFD_CLOEXEC, 0);
        return slave;
    }
    if (options.outputReaderGone) {
        const auto [readEnd, writeEnd] = NewPipe();
        close(readEnd);
        return writeEnd;
    }
    if (options.stalledOutput) {
        const auto [readEnd, writeEnd] = NewPipe();
        outputRead_ = readEnd;
        outputWrite_ = fcntl(writeEnd, F_DUPFD_CLOEXEC, 0);
        return writeEnd;
    }
    return OpenOrDie(options.stdoutPath.empty() ? capture_ / "stdout" : options.stdoutPath,
                     O_WRONLY | O_CREAT | (options.appendStdout ? O_APPEND : O_TRUNC));
}

int Child::OpenError(const RunOptions& options, int& in)
{
    if (options.stderrIsTerminal || options.controllingTerminal) {
        const auto [master, slave] = NewTerminal();
        master_ = master;
        screen_.emplace(master_);
        if (options.stdinIsTerminal) {
            close(in);
            in = fcntl(slave, F_DUPFD_CLOEXEC, 0);
        }
        return slave;
    }
    if (options.stderrToClosedPipe) {
        const auto [readEnd, writeEnd] = NewPipe();
        close(readEnd);
        return writeEnd;
    }
    return OpenOrDie(capture_ / "stderr", O_WRONLY | O_CREAT | O_TRUNC);
}

std::string Child::ProgramFor(const RunOptions& options) const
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

Child::~Child()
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

void Child::Signal(int signal) const
{
    kill(pid_, signal);
}

void Child::SignalGroup(int signal) const
{
    kill(-pid_, signal);
}

testing::AssertionResult Child::WaitForTerminalText(const std::string& text)
{
    return AwaitOnTerminal(text);
}

testing::AssertionResult Child::AwaitOnTerminal(const std::string& text, std::size_t times)
{
    if (!screen_) {
        return testing::AssertionFailure() << "the program was started without a terminal";
    }
    return screen_->Await(text, times, PROMPT_WAIT);
}

void Child::Feed(const std::string& bytes) const
{
    ASSERT_EQ(write(input_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

void Child::EndInput()
{
    close(input_);
    input_ = -1;
}

bool Child::OutputFull() const
{
    pollfd writable{outputWrite_, POLLOUT, 0};
    return poll(&writable, 1, 0) == 0;
}

testing::AssertionResult Child::AwaitInputTaken() const
{
    int waiting = 0;
    const bool taken = WaitUntil([&] { return ioctl(input_, FIONREAD, &waiting) != 0 || waiting == 0; }, PROMPT_WAIT);
    if (taken && waiting == 0) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the program left " << waiting << " bytes of its input unread for "
                                       << PROMPT_WAIT.count() << " s";
}

void Child::Type(const std::string& text) const
{
    ASSERT_EQ(write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

RunResult Child::Wait()
{
    RunResult result;
    if (screen_) {
        result.err = screen_->Drain(RUN_WAIT);
    }
    int waitStatus = 0;
    if (!WaitWithDeadline(pid_, waitStatus)) {
        ADD_FAILURE() << "the program did not end within " << RUN_WAIT.count() << " s and was killed";
    }
    if (outputTerminal_ >= 0) {
        result.out = TerminalScreen(outputTerminal_).ShownBeforeMark(outputTerminalSlave_, PROMPT_WAIT);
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

RunResult RunCli(const std::vector<std::string>& args, const RunOptions& options)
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

RunOptions Unprivileged(const TempDir& dir)
{
    RunOptions options = InFolder(dir);
    options.unprivileged = true;
    return options;
}

} // namespace zeltra::test
