// SPDX-License-Identifier: GPL-3.0-or-later
#include "app.h"

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <optional>
#include <string>

#include "batch.h"
#include "check_files.h"
#include "cli_texts.h"
#include "comes_back.h"
#include "exit_status.h"
#include "format/zlt_format.h"
#include "help_text.h"
#include "interrupt.h"
#include "key/codepage.h"
#include "key/key_entry.h"
#include "key_input.h"
#include "options.h"
#include "printable.h"
#include "progress_bar.h"
#include "replace_question.h"
#include "report.h"
#include "setting_file.h"
#include "target_folder.h"
#include "terminal_output.h"
#include "transform/file_transform.h"
#include "transform_messages.h"

namespace zeltra::cli {
namespace {

Outcome UsageFailure(const std::string& error)
{
    return {Failure::Usage, error + "\n" + texts::HelpPointer(), 0};
}

Outcome PrintToStdout(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    return StandardOutputFlushed();
}

// The target named on the command line, else the one derived from the
// source (which reads the extension field of regular files only, so a pipe
// under an encrypted name cannot block; the transform refuses it later).
// Standard input without a TARGET goes to standard output.
std::string TargetFor(const Options& options, Direction direction)
{
    if (!options.target.empty()) {
        return options.target;
    }
    if (options.source == "-") {
        return "-";
    }
    const std::string derived = DerivedTargetFor(options.source, direction);
    return options.targetFolder ? TargetInFolder(derived, *options.targetFolder) : derived;
}

TransformEnd EndFor(const std::string& name, int standardStream)
{
    return name == "-" ? TransformEnd::Descriptor(standardStream) : TransformEnd::Path(name);
}

// Why a run failed, in the words of zeltra-cli: the core's message, told
// which ends are standard input and output; declined names what stays.
Outcome Failed(TransformStatus status, const std::string& source, const std::string& target, int signal, bool declined)
{
    // A signal while the question waited for its answer, or one that ended
    // a wait on a pipe: the run stopped for the signal.
    if (signal != 0) {
        status = {TransformError::Interrupted, 0};
    }
    const Failure failure = FailureOf(status.error);
    // Standard output read by a program that has ended (| head): nothing
    // left to say to anyone, as with the tools of the system.
    if (status.error == TransformError::WriteFailed && status.systemError == EPIPE && target == "-") {
        return {failure, {}, 0};
    }
    switch (status.error) {
    case TransformError::WrongKey: return {failure, texts::WrongKey(source), 0};
    case TransformError::NotReplaced:
        if (declined) {
            return {failure, texts::NothingWritten(target), 0};
        }
        return {failure,
                DescribeError(status, Printable(source), Printable(target)) + " " + texts::ReplaceWithTheOption(), 0};
    case TransformError::TargetNameNotAllowed:
        return {failure, NameNotAllowedOnMedium(Printable(target)) + " " + texts::NameTheTarget(false), 0};
    default: break;
    }
    std::string message =
        DescribeError(status, Printable(source), Printable(target), StreamEnds{source == "-", target == "-"});
    if (status.error == TransformError::SameFile && source == "-" && target == "-") {
        message = texts::StandardStreamsAreOneFile();
    }
    if (status.error == TransformError::Interrupted) {
        message = texts::Received(signal) + " " + message;
    }
    // Standard input is decrypted unless told otherwise.
    if (status.error == TransformError::NotZltFile && source == "-") {
        message += " " + texts::EncryptStandardInput();
    }
    return {failure, message, signal};
}

// A signal that came after the result had its name: the result is complete
// and stays, and the program still ends by the signal.
Outcome SignalAfterTheResult(const std::string& target, int signal)
{
    return {Failure::Interrupted, texts::ReceivedAfterTheResult(signal, target), signal};
}

// The extension field of an encryption: from --endung, padded on the left
// with "_" as a short name is; from standard input without it "___".
std::optional<std::string> ExtensionFieldFor(const Options& options, Direction direction)
{
    if (direction != Direction::Encrypt) {
        return std::nullopt;
    }
    if (options.extension) {
        return ExtensionFieldForExtension(*options.extension);
    }
    return options.source == "-" ? std::optional<std::string>(ExtensionField("")) : std::nullopt;
}

Outcome Transform(const Options& options, FileSystem& files)
{
    if (options.multiple) {
        return RunBatch(options, files);
    }
    if (options.targetFolder) {
        if (Outcome folder = CheckTargetFolder(*options.targetFolder); !folder.ok()) {
            return folder;
        }
    }
    const Direction direction = DirectionFor(options, options.source);
    // Bytes that look like noise on a terminal, and may steer it.
    const bool toOutput = options.target == "-" || (options.target.empty() && options.source == "-");
    const bool toTerminal = toOutput && isatty(STDOUT_FILENO) != 0;
    if (direction == Direction::Encrypt && toTerminal) {
        return {Failure::Usage, texts::EncryptedOutputToATerminal(), 0};
    }
    // A decryption reaches the terminal only when all of it is text.
    std::optional<TerminalOutput> screen;
    if (toTerminal) {
        screen.emplace();
        if (screen->descriptor() < 0) {
            return {Failure::File, texts::OutputNotWritten(), 0};
        }
    }
    const KeyInput input = KeyInputFor(options);
    if (!input.outcome.ok()) {
        return input.outcome;
    }
    const std::string target = TargetFor(options, direction);
    if (const TransformStatus usable = KeySettingStatus(input.key); !usable.ok()) {
        return Failed(usable, options.source, target, 0, false);
    }
    const InterruptGuard interrupt;
    ProgressBar bar(stderr);
    TransformObserver observer;
    // Said when the result is about to be written, never before a refusal
    // that writes nothing.
    if (!options.quiet && direction == Direction::Encrypt && UsesTheWellKnownSetting(options)) {
        observer.begun = [](Direction, std::uint64_t) { Report(texts::DefaultSettingWarning()); };
    }
    if (!options.quiet) {
        observer.progress = [&](std::uint64_t done, std::uint64_t total) { bar.Update(done, total); };
    }
    observer.stop = [&] { return interrupt.caught() != 0; };
    // A wrong key setting can pass the check value and give wrong bytes, so
    // an existing file is replaced only when asked to or after asking: when
    // the run begins, and again when it ends if what is there by then was
    // not agreed to. --ersetzen replaces whatever is there.
    ReplaceAnswer answer = ReplaceAnswer::NoTerminal;
    if (!options.replace) {
        observer.confirmReplace = [&](const std::string& path) {
            bar.Clear();
            answer = AskToReplace(path, observer.stop);
            return Agrees(answer);
        };
    }
    if (!options.quiet) {
        observer.leftoversRemoved = [&](std::size_t count, std::uint64_t bytes) {
            bar.Clear();
            Report(texts::LeftoversRemoved(count, bytes));
        };
    }
    // The program's own file layer may read on two threads.
    TransformSettings settings;
    settings.direction = direction;
    settings.extensionField = ExtensionFieldFor(options, direction);
    settings.readOnTwoThreads = true;
    const TransformStatus status = TransformEnds(EndFor(options.source, STDIN_FILENO),
                                                 EndFor(target, screen ? screen->descriptor() : STDOUT_FILENO),
                                                 PrepareKey(input.key), observer, settings, files);
    bar.Clear();
    if (!status.ok()) {
        return Failed(status, options.source, target, interrupt.caught(), answer != ReplaceAnswer::NoTerminal);
    }
    if (const int signal = interrupt.caught(); signal != 0) {
        return SignalAfterTheResult(target, signal);
    }
    if (screen) {
        return screen->Show(STDOUT_FILENO);
    }
    // A filter says nothing on success, as its peers do.
    if (options.quiet || target == "-") {
        return {};
    }
    Report(texts::Done(direction == Direction::Decrypt, options.source, target));
    if (direction == Direction::Encrypt && options.target.empty()) {
        const std::string field = settings.extensionField.value_or(ExtensionField(options.source));
        if (const auto note = ComesBackNote(options.source, target, field)) {
            Report(*note);
        }
    }
    return {};
}

Outcome Run(Options options, FileSystem& files)
{
    if (const Outcome read = ApplySettingFile(options); !read.ok()) {
        return read;
    }
    switch (options.action) {
    case Action::Help: return PrintToStdout(UsageText());
    case Action::Version: return PrintToStdout(texts::VersionText());
    case Action::PrintKeyText: return PrintToStdout(FromAnsi(RotorKeyTextFor(options)) + "\n");
    case Action::Transform: return Transform(options, files);
    case Action::Check: return CheckFiles(options);
    }
    return {};
}

} // namespace

// Messages go to standard error; when it is closed or gone (a closed
// terminal, a pipe to a program that has ended) the run is still what it was.
int RunCli(int argc, char* argv[], FileSystem& files)
{
    // The C library's own texts follow the user's language; the key texts,
    // the code page and the numbers in messages do not depend on it.
    std::setlocale(LC_ALL, "");
    IgnoreWriteSignals();
    const ParseResult parsed = ParseArguments(argc, argv);
    const Outcome outcome =
        parsed.verdict.accepted() ? Run(parsed.options, files) : UsageFailure(parsed.verdict.message());
    if (!outcome.message.empty()) {
        Report(outcome.message);
    }
    if (outcome.failure == Failure::Interrupted) {
        EndBySignal(outcome.signal);
    }
    return ExitStatus(outcome.failure, outcome.signal);
}

} // namespace zeltra::cli
