// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_dir.h"
#include "terminal_screen.h"

namespace zeltra::test {

// How a test starts zeltra-cli (or another program): its folder, what its
// standard streams are, and what the process may do.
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

// A started program whose output goes to files of its own capture folder.
// Every wait on it is bounded (wait_until.h): one that hangs fails the test
// with what it showed and is killed.
class Child {
public:
    Child(const std::vector<std::string>& args, const RunOptions& options);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void Signal(int signal) const;
    // The signal to the whole job, as a terminal sends Ctrl+C.
    void SignalGroup(int signal) const;
    pid_t pid() const { return pid_; }

    // Reads the terminal until it shows text (the progress bar of a run
    // under way).
    testing::AssertionResult WaitForTerminalText(const std::string& text);
    // Reads the terminal until it shows text the given number of times.
    testing::AssertionResult AwaitOnTerminal(const std::string& text, std::size_t times = 1);

    // Writes bytes to the program's standard input (inputPipe).
    void Feed(const std::string& bytes) const;
    // Ends the program's standard input (inputPipe).
    void EndInput();
    // Whether the pipe of standard output (stalledOutput) takes no more.
    bool OutputFull() const;
    // Waits until the program has read everything fed to it so far.
    testing::AssertionResult AwaitInputTaken() const;

    // Types text at the terminal, as a person at the keyboard does.
    void Type(const std::string& text) const;

    // Waits for the program's end; one that does not end within RUN_WAIT is
    // killed and fails the test.
    RunResult Wait();

private:
    // The build folder may lie where nobody cannot reach it (a private
    // temporary folder); an unprivileged run starts a copy from the capture
    // folder instead.
    std::string ProgramFor(const RunOptions& options) const;
    int OpenInput(const RunOptions& options);
    int OpenOutput(const RunOptions& options);
    int OpenError(const RunOptions& options, int& in);

    TempDir capture_;
    pid_t pid_ = -1;
    int master_ = -1;
    std::optional<TerminalScreen> screen_; // what the terminal on standard error showed so far
    int input_ = -1;                       // the test's end of a standard input pipe
    int outputRead_ = -1;                  // the unread end of a stalled standard output
    int outputWrite_ = -1;                 // a copy of its other end, to see it full
    int outputTerminal_ = -1;              // the master side of standard output's pseudo-terminal
    int outputTerminalSlave_ = -1;         // a copy of its slave side
    bool captureStdout_ = true;
    bool captureStderr_ = true;
};

// Runs zeltra-cli with args to its end.
RunResult RunCli(const std::vector<std::string>& args, const RunOptions& options = {});

// Options to run in dir.
RunOptions InFolder(const TempDir& dir);
// The same, as the user nobody when the tests run as root.
RunOptions Unprivileged(const TempDir& dir);

} // namespace zeltra::test
