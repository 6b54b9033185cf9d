// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "option_id.h"
#include "status/transform_error.h"

// The sentences zeltra-cli says of its own, in one place. Names of files
// and options come in as given and are escaped here (Printable); options
// are named as they were typed. No text repeats a value of the key setting.
namespace zeltra::cli::texts {

// --- The command line ---
std::string UnknownOption(const std::string& option, const std::string& argument);
std::string AmbiguousOption(const std::string& option, const std::vector<std::string>& meanings);
std::string ValueNotTaken(const std::string& option);
std::string ValueMissing(const std::string& option);
// For an argument that starts with "-" and may be a file name.
std::string FileNameHint(const std::string& argument);
// Ends every message about the command line.
std::string HelpPointer();
std::string Exclusive(const std::string& first, const std::string& second);
// How Exclusive names a target given as a file, beside --ziel-ordner.
std::string OneTarget();
std::string ExtensionRefused(const std::string& option, const std::string& value);
std::string FolderNameMissing(const std::string& option);
std::string PrintsTheRotorKeyOnly(const std::string& option);
std::string PrintKeyTakesNoFiles(const std::string& option);
std::string OnlyWhenTransforming(const std::string& option, const std::string& action);
std::string OnlyWhenEncrypting(const std::string& option);
std::string EmptyFileName();
std::string RotorLettersInTheSettingFile(const std::string& option, const std::string& settingOption);
std::string RotorDigitsInTheSettingFile(const std::string& option, const std::string& settingOption);
std::string BothFromStandardInput(const std::string& settingOption, const std::string& keyOption);
std::string CheckWritesNothing(const std::string& checkOption, const std::string& folderOption);
std::string NoSource();
std::string TooManyFiles();
std::string StandardInputOnlyAlone();
std::string StandardInputForOnePurpose();
std::string TargetFolderNeedsASourceName(const std::string& option);
std::string NotUtf8(const std::string& name);
std::string NotSixCharacters(const std::string& name, std::size_t length);
std::string NotSixDigits(const std::string& name);
std::string DepthRefused(const std::string& name, const std::optional<std::string>& value);

// "kann nicht gelesen werden, weil ...", after the name of a key or setting
// file.
std::string CannotBeRead(int systemError);

// --- Key files, the key typed at the terminal ---
// Why the key file at path ("-" for standard input) cannot be used.
std::string KeyFileRefused(const std::string& path, const std::string& reason);
std::string KeyFileNotUtf8();
std::string KeyFileEmpty();
std::string TypedKeyNotUtf8();
std::string NoKeyTyped();
// The prompt, the first time or for the repetition, with the blank the
// answer follows.
std::string KeyPrompt(bool repeated);
std::string NoTerminalToAsk();
std::string KeyPromptInterrupted(int signal);
std::string KeyPromptEnded();
std::string KeyEntriesDiffer();

// --- The setting file ---
// Why the setting file at path ("-" for standard input) cannot be used, as a
// whole or for its line number.
std::string SettingFileRefused(const std::string& path, const std::string& reason);
std::string SettingLineRefused(const std::string& path, int number, const std::string& reason);
std::string SettingFileTooLong();
std::string SettingLineNotUtf8();
std::string SettingLineWithoutEquals();
std::string SettingNameUnknown();
// name as written in the file, one of the names the file may use.
std::string SettingGivenTwice(const std::string& name, int firstLine);
std::string SettingLineMissing(const std::string& name);

// --- Lines of --help ---
// The calls, one a line, under "Aufruf:".
std::string UsageLines();
// What the program does, one paragraph to be wrapped.
std::string SynopsisHelp();
std::string KeySettingOptionsHeading();
std::string OtherOptionsHeading();
// The other names of options ("--walze, --nummer"), and a word on umlauts and
// abbreviations.
std::string OtherNamesHelp(const std::string& names);
// Who can read the command line, one paragraph to be wrapped.
std::string CommandLineIsPublic();
// The exit statuses, with their heading.
std::string ExitStatusTable();
// Where more is said.
std::string ManualPointer();
// An option's line in --help, after its names; word for word in the manual.
std::string OptionHelp(OptionId option);
// All of --version.
std::string VersionText();

// --- A run ---
// What a run did; source "-" is standard input.
std::string Done(bool decrypted, const std::string& source, const std::string& target);
// A message given about source, when it does not name it itself.
std::string AboutSource(const std::string& source, const std::string& message);
// The run stopped for signal, said as the person knows it ("Abgebrochen
// (Strg+C)."); what was stopped, if anything, follows.
std::string Received(int signal);
// The signal came after the target ("-" for standard output) was complete.
std::string ReceivedAfterTheResult(int signal, const std::string& target);
// The folder of --ziel-ordner.
std::string TargetFolderUnusable(const std::string& folder, int systemError);
std::string TargetFolderIsNoFolder(const std::string& folder);
// Standard input and output are the one file.
std::string StandardStreamsAreOneFile();
// What --pruefen prints of a source: its name and the verdict on it.
std::string CheckLine(const std::string& source, TransformError result);
// What of total bytes is done, in the unit that suits total ("3 von 64 MiB").
std::string AmountDone(std::uint64_t done, std::uint64_t total);
// What a run removed before it began to write: "2 Reste abgebrochener Läufe
// entfernt (171 MB)".
std::string LeftoversRemoved(std::size_t count, std::uint64_t bytes);
// A decryption refused for its key setting; source "-" is standard input.
std::string WrongKey(const std::string& source);
// After the core's message that standard input is no zlt file.
std::string EncryptStandardInput();
// The person answered no to the replace question.
std::string NothingWritten(const std::string& target);
// After the core's message that an existing target was not replaced.
std::string ReplaceWithTheOption();
// The replace question, with the answers for all files when several follow.
std::string ReplaceQuestion(const std::string& target, bool forAll);
std::string AnswerNotUnderstood(bool forAll);
// Encrypted bytes would go to the terminal.
std::string EncryptedOutputToATerminal();
// Decrypted bytes a terminal would act on would go to the terminal.
std::string DecryptedOutputNotText();
// The key setting is the one everybody knows.
std::string DefaultSettingWarning();
// After the core's message that the medium refuses the target's name.
std::string NameTheTarget(bool severalSources);
// Standard output was closed or refused the text.
std::string OutputNotWritten();

// --- A run of several files ---
// target is already owner's target.
std::string TargetTakenBy(const std::string& source, const std::string& target, const std::string& owner);
// target is other, a source of the same call.
std::string TargetIsASource(const std::string& source, const std::string& target, const std::string& other);
struct BatchCounts {
    std::size_t decrypted = 0;
    std::size_t encrypted = 0;
    std::size_t skipped = 0; // the person declined to replace the target
    std::size_t failed = 0;
    std::size_t notProcessed = 0; // left when the run was interrupted
};
std::string Summary(const BatchCounts& counts);

} // namespace zeltra::cli::texts
