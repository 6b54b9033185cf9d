#include "app.h"

#include <csignal>
#include <cstdio>
#include <string>

#include "codepage.h"
#include "exit_status.h"
#include "file_transform.h"
#include "interrupt.h"
#include "key_input.h"
#include "options.h"
#include "progress_bar.h"
#include "replace_question.h"
#include "zlt_format.h"

namespace zeltra::cli {
namespace {

Outcome UsageFailure(const std::string& error)
{
    return {Failure::Usage, error + "\nHilfe: zeltra-cli --help", 0};
}

Outcome PrintToStdout(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        return {Failure::File, "Die Ausgabe kann nicht geschrieben werden.", 0};
    }
    return {};
}

// The target named on the command line, else the one derived from the
// source (which reads the extension field of regular files only, so a pipe
// under an encrypted name cannot block; the transform refuses it later).
std::string TargetFor(const Options& options)
{
    return options.target.empty() ? DerivedTarget(options.source) : options.target;
}

std::string DoneMessage(const std::string& source, const std::string& target)
{
    const char* done = IsEncryptedName(source) ? "Entschlüsselt: " : "Verschlüsselt: ";
    return done + source + " -> " + target;
}

std::string SignalName(int signal)
{
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "Signal " + std::to_string(signal);
}

Outcome Failed(TransformStatus status, const std::string& source, const std::string& target, int signal)
{
    // A signal while the question waited for its answer.
    if (status.error == TransformError::NotReplaced && signal != 0) {
        status = {TransformError::Interrupted, 0};
    }
    std::string message = DescribeError(status, source, target);
    if (status.error == TransformError::Interrupted) {
        message = SignalName(signal) + " empfangen. " + message;
    }
    if (status.error == TransformError::NotReplaced) {
        message += " Mit --ersetzen wird sie ohne Rückfrage ersetzt.";
    }
    return {FailureOf(status.error), message, signal};
}

Outcome Transform(const Options& options)
{
    const KeyInput input = KeyInputFor(options);
    if (!input.outcome.ok()) {
        return input.outcome;
    }
    const std::string target = TargetFor(options);
    const InterruptGuard interrupt;
    ProgressBar bar(stderr);
    const ProgressFn progress = [&](std::uint64_t done, std::uint64_t total) {
        bar.Update(done, total);
        return interrupt.caught() == 0;
    };
    // A wrong key setting can pass the check value and give wrong bytes, so
    // an existing file is replaced only when asked to or after asking.
    const ConfirmReplaceFn confirmReplace = [&](const std::string& path) {
        return options.replace || AskToReplace(path, [&] { return interrupt.caught() != 0; }) == ReplaceAnswer::Replace;
    };
    const TransformStatus status =
        TransformFile(options.source, target, input.key, progress, DefaultFileSystem(), confirmReplace);
    bar.Clear();
    if (!status.ok()) {
        return Failed(status, options.source, target, interrupt.caught());
    }
    return {Failure::None, DoneMessage(options.source, target), 0};
}

Outcome Run(const Options& options)
{
    switch (options.action) {
    case Action::Help: return PrintToStdout(UsageText());
    case Action::Version: return PrintToStdout("zeltra-cli " ZELTRA_VERSION "\n");
    case Action::PrintKeyText: return PrintToStdout(FromAnsi(RotorKeyText(options)) + "\n");
    case Action::Transform: return Transform(options);
    }
    return {};
}

} // namespace

int RunCli(int argc, char* argv[])
{
    const ParseResult parsed = ParseArguments(argc, argv);
    const Outcome outcome = parsed.options ? Run(*parsed.options) : UsageFailure(parsed.error);
    if (!outcome.message.empty()) {
        std::fprintf(stderr, "%s\n", outcome.message.c_str());
    }
    return ExitStatus(outcome.failure, outcome.signal);
}

} // namespace zeltra::cli
