// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli_texts.h"
#include "comes_back.h"
#include "format/zlt_format.h"
#include "interrupt.h"
#include "printable.h"
#include "progress_bar.h"
#include "replace_question.h"
#include "report.h"
#include "target_claims.h"
#include "target_folder.h"
#include "transform/file_transform.h"
#include "transform/target_folders.h"
#include "transform_messages.h"
#include "usable_key.h"

namespace zeltra::cli {
namespace {

// One source of the run and what is known of it before any file is written.
struct Job {
    Direction direction = Direction::Encrypt;
    std::string source;
    std::string target;
    std::uint64_t size = 0; // 0 when the source cannot be measured
    std::string refusal;    // why it is not worked on; empty when it is
};

struct Tally {
    texts::BatchCounts counts;
    Failure worst = Failure::None;

    void Raise(Failure failure)
    {
        if (ExitStatus(failure) > ExitStatus(worst)) {
            worst = failure;
        }
    }

    void Fail(Failure failure)
    {
        ++counts.failed;
        Raise(failure);
    }
};

// Targets, sizes and refusals of all sources, worked out before the first
// file is written: a later source's header is read before an earlier
// source's target could replace it.
std::vector<Job> PlanJobs(const Options& options, TargetClaims& claims, FileSystem& files)
{
    std::vector<Job> jobs;
    jobs.reserve(options.sources.size());
    for (std::size_t i = 0; i < options.sources.size(); ++i) {
        Job job;
        job.source = options.sources[i];
        job.direction = DirectionFor(options, job.source);
        job.target = DerivedTargetFor(job.source, job.direction);
        if (options.targetFolder) {
            job.target = TargetInFolder(job.target, *options.targetFolder);
        }
        // A source that cannot be measured has no target to claim; the
        // transform reports what is wrong with it.
        if (!files.RegularFileSize(job.source, job.size)) {
            job.refusal = claims.Claim(i, job.target);
        }
        jobs.push_back(std::move(job));
    }
    return jobs;
}

std::uint64_t TotalBytes(const std::vector<Job>& jobs)
{
    std::uint64_t total = 0;
    for (const Job& job : jobs) {
        total += job.refusal.empty() ? job.size : 0;
    }
    return total;
}

class BatchRun {
public:
    BatchRun(const KeySetting& key, std::vector<Job> jobs, const Options& options, FileSystem& files,
             TargetClaims& claims)
        : key_(PrepareKey(key)), jobs_(std::move(jobs)), replace_(options.replace), quiet_(options.quiet),
          extension_(options.extension),
          // A run of several files gets a bar however small they are.
          bar_(stderr, jobs_.size() > 1 ? 1 : ProgressBar::MIN_TOTAL), total_(TotalBytes(jobs_)), files_(files),
          folders_(files), claims_(claims),
          warnOfTheDefault_(!options.quiet && EncryptsAny(options) && UsesTheWellKnownSetting(options))
    {
    }

    Outcome Run()
    {
        for (std::size_t i = 0; i < jobs_.size(); ++i) {
            if (interrupt_.caught() != 0) {
                return Interrupted(nullptr, jobs_.size() - i);
            }
            const Job& job = jobs_[i];
            if (!job.refusal.empty()) {
                Report(job.refusal);
                tally_.Fail(Failure::File);
                continue;
            }
            answered_ = false;
            const TransformStatus status = Transform(i);
            if (status.error == TransformError::Interrupted) {
                return Interrupted(&job, jobs_.size() - i - 1);
            }
            Count(i, status);
            before_ += job.size;
        }
        // A signal at the last file's naming: it is done, and the program
        // still ends by the signal.
        if (interrupt_.caught() != 0) {
            return Interrupted(nullptr, 0);
        }
        SyncFolders();
        bar_.Clear();
        return {tally_.worst, quiet_ ? std::string() : texts::Summary(tally_.counts), 0};
    }

private:
    TransformStatus Transform(std::size_t index)
    {
        const Job& job = jobs_[index];
        bar_.SetLabel(job.source);
        TransformObserver observer;
        if (!quiet_) {
            observer.progress = [&](std::uint64_t done, std::uint64_t) { bar_.Update(before_ + done, total_); };
        }
        observer.stop = [&] { return interrupt_.caught() != 0; };
        // Once, when the first result of an encryption is about to be written.
        observer.begun = [&](Direction direction, std::uint64_t) {
            if (warnOfTheDefault_ && direction == Direction::Encrypt) {
                warnOfTheDefault_ = false;
                Report(texts::DefaultSettingWarning());
            }
        };
        // As in a run of one file: an existing target is replaced only when
        // asked to or after asking, at the start and at the naming; never
        // when it is another source or a result of this run by then.
        guarded_.clear();
        observer.confirmReplace = [&](const std::string& path) {
            // Judged by what the file is, another source or a result of the
            // run by then (a folder that ignores case finds them under
            // another spelling).
            guarded_ = claims_.Refusal(index, job.target);
            return guarded_.empty() && (replace_ || ConfirmReplace(path, observer.stop));
        };
        if (!quiet_) {
            observer.leftoversRemoved = [&](std::size_t count, std::uint64_t bytes) {
                Report(texts::LeftoversRemoved(count, bytes));
            };
        }
        TransformSettings settings;
        settings.direction = job.direction;
        if (job.direction == Direction::Encrypt && extension_) {
            settings.extensionField = ExtensionFieldForExtension(*extension_);
        }
        settings.readOnTwoThreads = true;
        // Each target folder is synced once, after its files are named.
        settings.targetFolders = &folders_;
        // The sources still to be read are no leftovers, whatever their names.
        settings.keep = claims_.Sources();
        const TransformStatus status = TransformEnds(TransformEnd::Path(job.source), TransformEnd::Path(job.target),
                                                     key_, observer, settings, files_);
        if (!status.ok() && interrupt_.caught() != 0) {
            return {TransformError::Interrupted, 0};
        }
        return status;
    }

    // The folders of the files named so far reach the disk; one that cannot
    // be synced is reported with one of its files.
    void SyncFolders()
    {
        for (const TargetFolders::Failure& failure : folders_.SyncAll()) {
            Report(
                DescribeError({TransformError::FolderSyncFailed, failure.systemError}, {}, Printable(failure.target)));
            tally_.Fail(Failure::File);
        }
    }

    // The person's answer, asked once for each file, or once for all with
    // "a" (alle) or "k" (keine).
    bool ConfirmReplace(const std::string& path, const std::function<bool()>& stop)
    {
        if (forAll_) {
            answered_ = true;
            return *forAll_;
        }
        bar_.Clear();
        const ReplaceAnswer answer = AskToReplace(path, stop, jobs_.size() > 1);
        answered_ = answer != ReplaceAnswer::NoTerminal;
        if (answer == ReplaceAnswer::ReplaceAll || answer == ReplaceAnswer::KeepAll) {
            forAll_ = answer == ReplaceAnswer::ReplaceAll;
        }
        return Agrees(answer);
    }

    // A file whose message names it once: the core's messages about the
    // target, or about none, get the source's name in front.
    std::string MessageFor(const Job& job, const TransformStatus& status) const
    {
        switch (status.error) {
        case TransformError::WrongKey: return texts::WrongKey(job.source);
        case TransformError::TargetNameNotAllowed:
            return texts::AboutSource(job.source, NameNotAllowedOnMedium(Printable(job.target)) + " " +
                                                      texts::NameTheTarget(jobs_.size() > 1));
        case TransformError::NotReplaced:
            return texts::AboutSource(job.source, DescribeError(status, Printable(job.source), Printable(job.target)) +
                                                      " " + texts::ReplaceWithTheOption());
        default: break;
        }
        const std::string message = DescribeError(status, Printable(job.source), Printable(job.target));
        return NamesTheSource(status.error) ? message : texts::AboutSource(job.source, message);
    }

    void Count(std::size_t index, const TransformStatus& status)
    {
        const Job& job = jobs_[index];
        if (status.error == TransformError::NotReplaced && !guarded_.empty()) {
            Report(guarded_);
            tally_.Fail(Failure::File);
            return;
        }
        if (status.ok()) {
            claims_.Written(index, job.target);
        }
        if (status.error == TransformError::NotReplaced && answered_) {
            // Declined by the person: skipped, not failed; still not replaced.
            // After "k" (keine) the summary alone counts them.
            if (!forAll_) {
                Report(texts::NothingWritten(job.target));
            }
            ++tally_.counts.skipped;
            tally_.Raise(Failure::File);
            return;
        }
        if (!status.ok()) {
            Report(MessageFor(job, status));
            tally_.Fail(FailureOf(status.error));
            return;
        }
        const bool decrypted = job.direction == Direction::Decrypt;
        if (!quiet_) {
            Report(texts::Done(decrypted, job.source, job.target));
            if (!decrypted) {
                const std::string field =
                    extension_ ? ExtensionFieldForExtension(*extension_) : ExtensionField(job.source);
                if (const auto note = ComesBackNote(job.source, job.target, field)) {
                    Report(*note);
                }
            }
        }
        ++(decrypted ? tally_.counts.decrypted : tally_.counts.encrypted);
    }

    void Report(const std::string& message)
    {
        bar_.Clear();
        cli::Report(message);
    }

    // Files done before stay (their folders synced); the current one left
    // nothing behind. The summary counts it with those never begun.
    Outcome Interrupted(const Job* current, std::size_t left)
    {
        SyncFolders();
        const int signal = interrupt_.caught();
        std::string message = texts::Received(signal);
        if (current != nullptr) {
            message += " " + texts::AboutSource(current->source,
                                                DescribeError({TransformError::Interrupted, 0},
                                                              Printable(current->source), Printable(current->target)));
        }
        Report(message);
        tally_.counts.notProcessed = left + (current != nullptr ? 1 : 0);
        return {Failure::Interrupted, texts::Summary(tally_.counts), signal};
    }

    const PreparedKey key_;
    const std::vector<Job> jobs_;
    const bool replace_;
    const bool quiet_;
    const std::optional<std::string> extension_;
    const InterruptGuard interrupt_;
    ProgressBar bar_;
    const std::uint64_t total_;
    std::uint64_t before_ = 0;
    Tally tally_;
    std::optional<bool> forAll_; // "a" or "k" answered: replace all, or none
    bool answered_ = false;      // the person answered for the current file
    FileSystem& files_;
    TargetFolders folders_;
    TargetClaims& claims_;
    std::string guarded_;   // why the current file's target was not replaced
    bool warnOfTheDefault_; // the warning on the well-known setting is still due
};

} // namespace

Outcome RunBatch(const Options& options, FileSystem& files)
{
    if (options.targetFolder) {
        if (Outcome folder = CheckTargetFolder(*options.targetFolder); !folder.ok()) {
            return folder;
        }
    }
    const KeyInput input = UsableKeyInput(options);
    if (!input.outcome.ok()) {
        return input.outcome;
    }
    TargetClaims claims(options.sources, files);
    BatchRun run(input.key, PlanJobs(options, claims, files), options, files, claims);
    return run.Run();
}

} // namespace zeltra::cli
