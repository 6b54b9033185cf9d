// SPDX-License-Identifier: GPL-3.0-or-later
#include "exit_settlement.h"

#include "exit_feedback.h"
#include "off_ui_thread.h"
#include "printable.h"
#include "transform_messages.h"

namespace zeltra {

namespace {

using Condition = DecryptedFiles::Condition;

// How often one file is looked at again when it changes each time right
// before it would be deleted; then it stays.
constexpr int LOOKS_PER_FILE = 10;

// Reading, encrypting and deleting a file may wait for a slow disk: they go
// on a thread of their own while the window answers (OffUiThread), and
// their result comes back here, where the questions are asked.
template <typename Work> auto OffUi(const Work& work) -> decltype(work())
{
    decltype(work()) result{};
    OffUiThread::Run([&] { result = work(); });
    return result;
}

} // namespace

ExitSettlement::ExitSettlement(DecryptedFiles& files, MessageBoxes* messages, const QString& title, bool autoDelete,
                               ExitFeedback& feedback)
    : files_(files), messages_(messages), title_(title), autoDelete_(autoDelete), feedback_(feedback)
{
}

bool ExitSettlement::Run()
{
    std::vector<std::optional<Decision>> decisions(files_.size());
    if (PersonThere() && !AskAboutChangedFiles(decisions)) {
        return false;
    }
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (!Settle(i, decisions[i])) {
            return false;
        }
    }
    if (!onlyCopies_.empty()) {
        Show(texts::OnlyCopiesStay(onlyCopies_), MessageStyle::OkOnly);
    }
    return true;
}

bool ExitSettlement::PersonThere() const
{
    return messages_ != nullptr && !feedback_.Stopped();
}

DecryptedFiles::Reading ExitSettlement::Reading() const
{
    return {!feedback_.Stopped(), [this] { return feedback_.Stopped(); }};
}

// So that Abbrechen leaves every file as it was.
bool ExitSettlement::AskAboutChangedFiles(std::vector<std::optional<Decision>>& decisions)
{
    // The zlt files that changes will go to.
    std::set<std::string> taken;
    for (std::size_t i = 0; i < files_.size() && PersonThere(); ++i) {
        if (OffUi([&] { return files_.LookAtFile(i, Reading()); }).condition != Condition::Changed) {
            continue;
        }
        const std::optional<Decision> decision = Ask(i, taken);
        if (!decision) {
            return false;
        }
        if (decision->answer == Answer::Yes) {
            taken.insert(decision->target);
        }
        decisions[i] = decision;
    }
    return true;
}

// Nothing on Abbrechen. Once the work is stopped nobody is asked, and the
// file stays.
std::optional<ExitSettlement::Decision> ExitSettlement::Ask(std::size_t i, const std::set<std::string>& taken)
{
    const std::string& zlt = files_.source(i);
    texts::ZltFileNow now = texts::ZltFileNow::TakenByAnotherOne;
    if (taken.count(zlt) == 0) {
        switch (OffUi([&] { return files_.LookAtSource(i, Reading()); }).condition) {
        case Condition::Unchanged: now = texts::ZltFileNow::AsDecrypted; break;
        case Condition::Gone: now = texts::ZltFileNow::Gone; break;
        case Condition::Changed:
        case Condition::Unknown: now = texts::ZltFileNow::Changed; break;
        }
    }
    Decision decision;
    if (!PersonThere()) {
        return decision;
    }
    decision.target =
        now == texts::ZltFileNow::AsDecrypted ? zlt : OffUi([&] { return files_.FreeNameBeside(i, taken); });
    const ExitFeedback::Pause pause;
    decision.answer = messages_->Ask(texts::ReencryptQuestion(files_.path(i), zlt, now, decision.target),
                                     QuestionButtons::YesNoCancel, Answer::Yes, Answer::Cancel, title_);
    if (decision.answer == Answer::Cancel) {
        return std::nullopt;
    }
    return decision;
}

// Looks at the file right before acting on it; false on Abbrechen.
bool ExitSettlement::Settle(std::size_t i, std::optional<Decision> decision)
{
    bool reencrypted = false;
    for (int look = 0; look < LOOKS_PER_FILE; ++look) {
        const DecryptedFiles::Look now = OffUi([&] { return files_.LookAtFile(i, Reading()); });
        switch (now.condition) {
        case Condition::Gone:
        case Condition::Unknown: return true;
        case Condition::Unchanged:
            if ((!autoDelete_ && !reencrypted) || RemoveUnchanged(i, now, reencrypted)) {
                return true;
            }
            continue;
        case Condition::Changed: break;
        }
        // Changed since the question, or while one about another file was
        // open.
        if (!decision) {
            if (!PersonThere()) {
                return true;
            }
            decision = Ask(i, {});
            if (!decision) {
                return false;
            }
        }
        if (decision->answer != Answer::Yes) {
            Show(texts::StaysUnencrypted(files_.path(i)), MessageStyle::OkOnly);
            return true;
        }
        if (!Reencrypt(i, *decision)) {
            return true;
        }
        reencrypted = true;
        decision.reset();
    }
    return true;
}

bool ExitSettlement::RemoveUnchanged(std::size_t i, const DecryptedFiles::Look& look, bool reencrypted)
{
    if (OffUi([&] { return files_.LookAtSource(i, Reading()); }).condition != Condition::Unchanged) {
        onlyCopies_.push_back(files_.path(i));
        return true;
    }
    const std::error_code error = OffUi([&] { return files_.RemoveIfStill(i, look.identity); });
    if (error == std::errc::resource_unavailable_try_again) {
        return false;
    }
    // An unchanged file that cannot be deleted is no loss: the program ends
    // as it would have. A changed one the person wanted gone is told of.
    if (error && reencrypted) {
        Show(texts::ReencryptedNotDeleted(files_.path(i), files_.source(i), DescribeSystemError(error.value())),
             MessageStyle::OkCritical);
    }
    return true;
}

// False when the file stays as it is.
bool ExitSettlement::Reencrypt(std::size_t i, const Decision& decision)
{
    if (feedback_.Stopped()) {
        return false;
    }
    TransformObserver observer;
    observer.stop = [this] { return feedback_.Stopped(); };
    std::string written;
    const std::string& path = files_.path(i);
    const TransformStatus status =
        OffUi([&] { return files_.Reencrypt(i, decision.target == files_.source(i), Reading(), observer, written); });
    if (!status.ok()) {
        // Stopped by closing the window again: nothing written, nothing to say.
        if (status.error != TransformError::Interrupted) {
            Show(texts::ReencryptFailed(path, DescribeError(status, Printable(path), Printable(written))),
                 MessageStyle::OkCritical);
        }
        return false;
    }
    if (written != decision.target) {
        Show(texts::ReencryptedElsewhere(path, decision.target, written), MessageStyle::OkOnly);
    }
    return true;
}

void ExitSettlement::Show(const QString& text, MessageStyle style)
{
    if (!PersonThere()) {
        return;
    }
    const ExitFeedback::Pause pause;
    messages_->Show(text, style, title_);
}

} // namespace zeltra
