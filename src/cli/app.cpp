#include "app.h"

#include <cstdio>
#include <string>

#include "batch.h"
#include "check_files.h"
#include "codepage.h"
#include "exit_status.h"
#include "file_transform.h"
#include "interrupt.h"
#include "key_input.h"
#include "options.h"
#include "printable.h"
#include "progress_bar.h"
#include "replace_question.h"
#include "setting_file.h"
#include "target_folder.h"
#include "transform_messages.h"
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
    if (options.targetFolder) {
        return TargetInFolder(DerivedTarget(options.source), *options.targetFolder);
    }
    return options.target.empty() ? DerivedTarget(options.source) : options.target;
}

std::string DoneMessage(const std::string& source, const std::string& target)
{
    const char* done = IsEncryptedName(source) ? "Entschlüsselt: " : "Verschlüsselt: ";
    return done + Printable(source) + " -> " + Printable(target);
}

Outcome Failed(TransformStatus status, const std::string& source, const std::string& target, int signal)
{
    // A signal while the question waited for its answer.
    if (status.error == TransformError::NotReplaced && signal != 0) {
        status = {TransformError::Interrupted, 0};
    }
    std::string message = DescribeError(status, Printable(source), Printable(target));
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
    if (options.multiple) {
        return RunBatch(options);
    }
    if (options.targetFolder) {
        if (Outcome folder = CheckTargetFolder(*options.targetFolder); !folder.ok()) {
            return folder;
        }
    }
    const KeyInput input = KeyInputFor(options);
    if (!input.outcome.ok()) {
        return input.outcome;
    }
    const std::string target = TargetFor(options);
    const InterruptGuard interrupt;
    ProgressBar bar(stderr);
    TransformObserver observer;
    observer.progress = [&](std::uint64_t done, std::uint64_t total) { bar.Update(done, total); };
    observer.stop = [&] { return interrupt.caught() != 0; };
    // A wrong key setting can pass the check value and give wrong bytes, so
    // an existing file is replaced only when asked to or after asking.
    observer.confirmReplace = [&](const std::string& path) {
        return options.replace || AskToReplace(path, observer.stop) == ReplaceAnswer::Replace;
    };
    const TransformStatus status = TransformFile(options.source, target, input.key, observer);
    bar.Clear();
    if (!status.ok()) {
        return Failed(status, options.source, target, interrupt.caught());
    }
    return {Failure::None, DoneMessage(options.source, target), 0};
}

Outcome Run(Options options)
{
    if (const Outcome read = ApplySettingFile(options); !read.ok()) {
        return read;
    }
    switch (options.action) {
    case Action::Help: return PrintToStdout(UsageText());
    case Action::Version: return PrintToStdout("zeltra-cli " ZELTRA_VERSION "\n");
    case Action::PrintKeyText: return PrintToStdout(FromAnsi(RotorKeyTextFor(options)) + "\n");
    case Action::Transform: return Transform(options);
    case Action::Check: return CheckFiles(options);
    }
    return {};
}

} // namespace

// Messages go to standard error; when it is closed or gone (a closed
// terminal, a pipe to a program that has ended) the run is still what it was.
int RunCli(int argc, char* argv[])
{
    IgnoreWriteSignals();
    const ParseResult parsed = ParseArguments(argc, argv);
    const Outcome outcome = parsed.options ? Run(*parsed.options) : UsageFailure(parsed.error);
    if (!outcome.message.empty()) {
        std::fprintf(stderr, "%s\n", outcome.message.c_str());
    }
    if (outcome.failure == Failure::Interrupted) {
        EndBySignal(outcome.signal);
    }
    return ExitStatus(outcome.failure, outcome.signal);
}

} // namespace zeltra::cli
