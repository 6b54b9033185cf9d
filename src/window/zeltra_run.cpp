// SPDX-License-Identifier: GPL-3.0-or-later
// Zeltra's run: Start_Click and what it checks before the target is touched
// (the fields, the key setting, an existing target), how it tells a
// failure, and handing a decrypted file to the desktop.
#include "zeltra.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>

#include <cstdint>
#include <optional>
#include <string>

#include "comes_back.h"
#include "field_hold.h"
#include "file_field.h"
#include "format/zlt_format.h"
#include "key/key_entry.h"
#include "key_text.h"
#include "off_ui_thread.h"
#include "printable.h"
#include "run_feedback.h"
#include "text_conversion.h"
#include "transform/file_transform.h"
#include "transform_messages.h"
#include "window_texts.h"

namespace zeltra {

// Encrypts or decrypts the source into the target. The key setting is read
// and its keystream derived first; the run refuses a wrong key before the
// target is touched, replaces an existing target only when the person
// agrees, and lets the target appear only once it is complete.
//
// Once the run has begun, the start button counts the percent on the disk
// and the window's event loop turns while the run works on a thread of its
// own, whatever the disk makes it wait for (RunFeedback): input is
// swallowed, and Escape or a click on the button cancels, which the caption
// shows at once. The run hears it after the chunk or the final sync it
// waits for: it leaves no target and no message; heard only after the
// result had its name, the result stays, complete and unopened, and a
// notice says so. An end asked for meanwhile (the title bar, "Beenden",
// "Ausschalten") cancels too and is carried out once the run has unwound;
// pressing Start during the run cancels it instead of starting another.
// From the question about an existing target to the end of the run, the
// handlers that would change the key setting, the fields or the files do
// nothing, however they are reached, and the fields are held as they are
// (FieldHold).
void Zeltra::Start_Click()
{
    if (running_) {
        if (run_ != nullptr) {
            run_->Cancel();
        }
        return;
    }
    // Empty fields are said first: a key setting is worth judging only once
    // there is something to use it on.
    if (!PathsDefined()) {
        return;
    }
    const KeySetting key = ReadKeySetting();
    if (!KeySettingUsable(key)) {
        return;
    }
    const std::string source = Utf8(form_.QuellDatei->text());
    const std::string target = Utf8(form_.ZielDatei->text());
    if (!MayEncryptWith(key, source)) {
        return;
    }
    const PreparedKey prepared = PrepareKey(key);
    bool decrypting = false;
    bool openAfter = false;
    // What the run saw of both files, so that nothing is read again to tell
    // later whether the person changed them. Only a decrypted file is
    // judged that way; an encrypted one needs only its identity.
    RunFingerprints fingerprints;
    fingerprints.digests = IsEncryptedName(source);
    TransformSettings settings;
    settings.fingerprints = &fingerprints;
    std::optional<RunFeedback> feedback;
    // The run goes on a thread of its own (OffUiThread): what it asks of the
    // window (the replace question, the tick of Starten, the feedback)
    // happens here, on the window's thread, and the run waits for it; its
    // progress is queued to the window without waiting; a cancel is a flag
    // it reads.
    TransformObserver observer;
    observer.confirmReplace = [this, &source](const std::string& path) {
        bool yes = false;
        OffUiThread::OnUiThread(*this, [&] { yes = MayReplace(path, source); });
        return yes;
    };
    observer.begun = [&](Direction direction, std::uint64_t) {
        OffUiThread::OnUiThread(*this, [&] {
            decrypting = direction == Direction::Decrypt;
            openAfter = decrypting && form_.Starten->isChecked();
            run_ = &feedback.emplace(*form_.Start, *form_.Beenden2, [this] { EndAfterRun(); });
            if (endBeforeFeedback_) {
                endBeforeFeedback_ = false;
                run_->CancelToEnd();
            }
        });
    };
    observer.progress = [this, &feedback](std::uint64_t done, std::uint64_t total) {
        QMetaObject::invokeMethod(
            this, [&feedback, done, total] { feedback->Progress(done, total); }, Qt::QueuedConnection);
    };
    observer.stop = [&] { return feedback->Cancelled(); };
    // Right before the naming the window hands out what came during the
    // final sync (an end requested, a termination signal's notice), so that
    // it is heard before the result gets its name.
    observer.beforeNaming = [&] {
        OffUiThread::OnUiThread(*this, [] { QCoreApplication::processEvents(); });
        return feedback->Cancelled();
    };
    endBeforeFeedback_ = false;
    running_ = true;
    std::optional<FieldHold> hold(std::in_place, *this);
    TransformStatus done;
    OffUiThread::Run([&] {
        done = TransformEnds(TransformEnd::Path(source), TransformEnd::Path(target), prepared, observer, settings,
                             platform_.files);
    });
    // A cancel heard only after the naming leaves the whole result, which
    // the window says unless the program ends.
    const bool cancelled = feedback && feedback->Cancelled();
    const bool ending = feedback && feedback->Ending();
    run_ = nullptr;
    feedback.reset();
    hold.reset();
    running_ = false;
    // Remembered before an end that came meanwhile, whose exit handling
    // settles a decrypted result as any other.
    if (done.ok()) {
        written_.Remember(target, fingerprints.target.identity);
        if (decrypting) {
            decrypted_.Remember(target, source, key, fingerprints);
        }
    }
    if (endPending_) {
        endPending_ = false;
        Beenden_Click();
        return;
    }
    if (done.error == TransformError::NotReplaced || done.error == TransformError::Interrupted) {
        return; // the person said no or cancelled; nothing was written
    }
    if (!done.ok()) {
        ShowTransformFailure(done, source, target);
        return;
    }
    if (cancelled) {
        if (!ending) {
            platform_.messages.Show(texts::CancelledAfterNamingNotice(target), MessageStyle::OkOnly, texts::Title());
        }
        return;
    }
    if (!decrypting) {
        TellWhatComesBack(source, target);
    }
    if (openAfter) {
        OpenDecrypted(FromUtf8(target));
    }
}

// Hands the decrypted file to the desktop. When it cannot be opened, the
// person learns so, whenever the desktop's opener says it; the file stays.
void Zeltra::OpenDecrypted(const QString& file)
{
    platform_.shell.Open(file, [window = QPointer<Zeltra>(this), file] {
        if (window) {
            window->platform_.messages.Show(texts::OpenFailedNotice(Utf8(file)), MessageStyle::OkOnly, texts::Title());
        }
    });
}

// KeyGen and the check value are defined only for a complete key setting;
// rotor letters or a key text with a character the code page lacks would not
// be the ones typed.
bool Zeltra::KeySettingUsable(const KeySetting& key)
{
    const TransformStatus usable = KeySettingStatus(key);
    if (!usable.ok()) {
        ShowTransformFailure(usable, {}, {});
        return false;
    }
    return KeySettingConvertible();
}

// Masked rotor letters stay masked in the message.
bool Zeltra::KeySettingConvertible()
{
    std::optional<std::string> refusal = RotorLettersRefusal(Utf8(JoinedRotorLetters()), form_.Anzeigen->isChecked());
    if (!refusal) {
        refusal = KeyTextRefusal(Utf8(form_.Kennwort->text()));
    }
    if (refusal) {
        platform_.messages.Show(FromUtf8(*refusal), MessageStyle::OkCritical, texts::Title());
    }
    return !refusal;
}

// A wrong key setting can pass the check value and give wrong bytes, so a
// file under the target name is replaced only after asking; Return and
// Escape keep it. A file this run wrote and nobody changed since is not
// worth the question.
bool Zeltra::MayReplace(const std::string& target, const std::string& source)
{
    if (written_.Unchanged(target)) {
        return true;
    }
    const QString question = texts::ReplaceQuestion(target, source, IsEncryptedName(source));
    return platform_.messages.Ask(question, QuestionButtons::YesNo, Answer::No, Answer::No, texts::Title()) ==
           Answer::Yes;
}

// A file encrypted with the setting everybody has (a new window's, and
// what unticking "Eingaben verbergen" puts back) is open to anyone with
// Zeltra, so the person confirms it; Return and Escape encrypt nothing.
// Decrypting with it is never asked about.
bool Zeltra::MayEncryptWith(const KeySetting& key, const std::string& source)
{
    if (IsEncryptedName(source) || !IsWellKnownSetting(key)) {
        return true;
    }
    return platform_.messages.Ask(texts::KnownDefaultQuestion(source), QuestionButtons::YesNo, Answer::No, Answer::No,
                                  texts::Title()) == Answer::Yes;
}

// A zlt file keeps only the last three characters of its source's name; when
// a decryption will give another name, the person learns it now, while the
// name is still known.
void Zeltra::TellWhatComesBack(const std::string& source, const std::string& target)
{
    if (const std::optional<std::string> note = ComesBackNote(source, target, ExtensionField(source))) {
        platform_.messages.Show(FromUtf8(*note), MessageStyle::OkOnly, texts::Title());
    }
}

// The source is checked first.
bool Zeltra::PathsDefined()
{
    if (form_.QuellDatei->text().isEmpty()) {
        platform_.messages.Show(texts::FieldUndefined(texts::Caption::SourceFile), MessageStyle::OkOnly,
                                texts::CaptionOf(texts::Caption::SourceFile));
        return false;
    }
    if (form_.ZielDatei->text().isEmpty()) {
        ShowTargetUndefined();
        return false;
    }
    return true;
}

// A wrong key reads "Walzenstellung oder Schlüssel sind falsch"; every other
// refusal says what went wrong with which file.
void Zeltra::ShowTransformFailure(const TransformStatus& status, const std::string& source, const std::string& target)
{
    platform_.messages.Show(FromUtf8(DescribeError(status, Printable(source), Printable(target))),
                            MessageStyle::OkCritical, texts::Title());
}

} // namespace zeltra
