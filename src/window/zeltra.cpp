// SPDX-License-Identifier: GPL-3.0-or-later
#include "zeltra.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "exit_feedback.h"
#include "exit_settlement.h"
#include "field_hold.h"
#include "file_dialog.h"
#include "file_dialog_request.h"
#include "file_field.h"
#include "format/zlt_format.h"
#include "key/check_value.h"
#include "key/codepage.h"
#include "key/generators.h"
#include "key/key_entry.h"
#include "key_text.h"
#include "path_helpers.h"
#include "printable.h"
#include "run_feedback.h"
#include "text_conversion.h"
#include "text_helpers.h"
#include "transform/file_transform.h"
#include "transform_messages.h"
#include "window_texts.h"

namespace zeltra {

namespace {

constexpr std::size_t ENTRY_LENGTH = ROTOR_COUNT;

} // namespace

Zeltra::Zeltra(const Platform& platform, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), platform_(platform), arguments_(arguments), decrypted_(platform.files),
      written_(platform.files)
{
    form_.Setup(*this, texts::VersionLine());
    Connect();
    Form_Load();
    form_.Nummer->setFocus();
}

void Zeltra::Connect()
{
    connect(form_.Walze, &QLineEdit::textChanged, this, &Zeltra::Walze_Change);
    connect(form_.Nummer, &QLineEdit::textChanged, this, &Zeltra::Nummer_Change);
    connect(form_.Anzeigen, &QCheckBox::clicked, this, &Zeltra::Anzeigen_Click);
    connect(form_.Option[0], &QRadioButton::clicked, this, &Zeltra::Option1_Click);
    connect(form_.Option[1], &QRadioButton::clicked, this, &Zeltra::Option2_Click);
    connect(form_.Option[2], &QRadioButton::clicked, this, &Zeltra::Option3_Click);
    connect(form_.Option[3], &QRadioButton::clicked, this, &Zeltra::Option4_Click);
    connect(form_.GeneratorZlt, &QPushButton::clicked, this, &Zeltra::GeneratorZlt_Click);
    connect(form_.Generator, &QPushButton::clicked, this, &Zeltra::Generator_Click);
    connect(form_.WalzenKode, &QPushButton::clicked, this, &Zeltra::WalzenKode_Click);
    connect(form_.DateiOeffnen, &QAction::triggered, this, &Zeltra::DateiOeffnen_Click);
    connect(form_.DateiSpeichern, &QAction::triggered, this, &Zeltra::DateiSpeichern_Click);
    connect(form_.Beenden, &QAction::triggered, this, &Zeltra::Beenden_Click);
    connect(form_.QuellDatei, &FileField::DblClick, this, &Zeltra::QuellDatei_DblClick);
    connect(form_.QuellDatei, &FileField::OLEDragDrop, this, &Zeltra::QuellDatei_OLEDragDrop);
    connect(form_.ZielDatei, &FileField::DblClick, this, &Zeltra::ZielDatei_DblClick);
    connect(form_.Start, &QPushButton::clicked, this, &Zeltra::Start_Click);
    connect(form_.Loeschen, &QPushButton::clicked, this, &Zeltra::Loeschen_Click);
    connect(form_.Beenden2, &QPushButton::clicked, this, &Zeltra::Beenden2_Click);
    // The end of the session, a termination signal, or any other way the
    // application quits.
    // Nobody is there to answer a question then.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { ExitHandling(false); });
}

// Runs before the window is first shown.
void Zeltra::Form_Load()
{
    form_.Walze->setText(JoinedRotorLetters());
    KennwortGenerator(SeedMode::Walze);
    CommandLineStep();
}

// The command line after the program's name, its arguments joined by one
// blank, is the source; every double quote is removed, blanks stay.
void Zeltra::CommandLineStep()
{
    const QString commandLine = arguments_.join(QLatin1Char(' '));
    if (commandLine.isEmpty()) {
        return;
    }
    const QString source = FromUtf8(ReplaceAll(Utf8(commandLine), "\"", ""));
    form_.QuellDatei->setText(source);
    SourceStep(source, false);
}

QString Zeltra::JoinedRotorLetters() const
{
    QString joined;
    for (const QLineEdit* box : form_.Walzen) {
        joined += box->text();
    }
    return joined;
}

KeySetting Zeltra::ReadKeySetting() const
{
    RotorFields letters;
    RotorFields digits;
    for (std::size_t i = 0; i < ROTOR_COUNT; ++i) {
        letters[i] = Ansi(form_.Walzen[i]->text());
        digits[i] = Ansi(form_.WalzenNr[i]->text());
    }
    return KeySettingFromFields(letters, digits, Ansi(form_.Kennwort->text()));
}

// Splits Walze into the rotor letter boxes, upper-cased; a box beyond the end
// of the text becomes empty.
void Zeltra::Walze_Change()
{
    if (running_) {
        return;
    }
    const QStringList letters = RotorBoxTexts(form_.Walze->text());
    for (std::size_t i = 0; i < form_.Walzen.size(); ++i) {
        form_.Walzen[i]->setText(letters.value(static_cast<qsizetype>(i)));
    }
    if (static_cast<std::size_t>(letters.size()) >= ENTRY_LENGTH) {
        KennwortGenerator(SeedMode::Walze);
    }
}

// Splits Nummer into the rotor digit boxes: a digit is copied, anything else
// and a missing character give "0".
void Zeltra::Nummer_Change()
{
    if (running_) {
        return;
    }
    const std::string digits = Ansi(form_.Nummer->text());
    for (std::size_t i = 0; i < form_.WalzenNr.size(); ++i) {
        const std::string digit = i < digits.size() ? digits.substr(i, 1) : std::string();
        form_.WalzenNr[i]->setText(QString::number(RotorDigitValue(digit)));
    }
    if (digits.size() >= ENTRY_LENGTH) {
        KennwortGenerator(SeedMode::Walze);
    }
}

// Masking keeps every value. Unmasking first puts the default setting back,
// so the setting entered while masked is never shown.
void Zeltra::Anzeigen_Click()
{
    if (running_) {
        return;
    }
    if (form_.Anzeigen->isChecked()) {
        SetMasked(true);
        return;
    }
    form_.Nummer->setText(QString::fromLatin1(DEFAULT_ROTOR_DIGITS));
    form_.Walze->setText(QString::fromLatin1(DEFAULT_ROTOR_LETTERS));
    SetMasked(false);
}

void Zeltra::SetMasked(bool masked)
{
    const QLineEdit::EchoMode mode = masked ? QLineEdit::Password : QLineEdit::Normal;
    form_.Nummer->setEchoMode(mode);
    form_.Walze->setEchoMode(mode);
    for (std::size_t i = 0; i < form_.Walzen.size(); ++i) {
        form_.Walzen[i]->setEchoMode(mode);
        form_.WalzenNr[i]->setEchoMode(mode);
    }
}

void Zeltra::Option1_Click()
{
    if (running_) {
        return;
    }
    KennwortGenerator(SeedMode::Walze);
}

void Zeltra::Option2_Click()
{
    if (running_) {
        return;
    }
    KennwortGenerator(SeedMode::Walze);
}

void Zeltra::Option3_Click()
{
    if (running_) {
        return;
    }
    KennwortGenerator(SeedMode::Walze);
}

void Zeltra::Option4_Click()
{
    if (running_) {
        return;
    }
    KennwortGenerator(SeedMode::Walze);
}

void Zeltra::GeneratorZlt_Click()
{
    if (running_) {
        return;
    }
    KennwortGenerator(SeedMode::Walze);
}

void Zeltra::Generator_Click()
{
    if (running_) {
        return;
    }
    KennwortGenerator(SeedMode::Zeit);
}

// New rotor letters from the time of day. Setting Walze splits the same
// letters back and generates the key text; generating once more gives the
// same text.
void Zeltra::WalzenKode_Click()
{
    if (running_) {
        return;
    }
    const std::string letters = RotorLettersFromTime(platform_.clock.SecondsOfDay());
    for (std::size_t i = 0; i < form_.Walzen.size(); ++i) {
        form_.Walzen[i]->setText(Unicode(letters.substr(i, 1)));
    }
    form_.Walze->setText(JoinedRotorLetters());
    KennwortGenerator(SeedMode::Walze);
}

// Encrypts or decrypts the source into the target. The key setting is read
// and its keystream derived first; the run refuses a wrong key before the
// target is touched, replaces an existing target only when the person
// agrees, and lets the target appear only once it is complete.
//
// Once the run has begun, the start button counts the percent done and the
// window stays alive on this thread (RunFeedback): input is swallowed, and
// Escape or a click on the button cancels, which leaves no target and no
// message. An end asked for meanwhile (the title bar, "Beenden",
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
    const PreparedKey prepared = PrepareKey(key);
    const std::string source = Utf8(form_.QuellDatei->text());
    const std::string target = Utf8(form_.ZielDatei->text());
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
    TransformObserver observer;
    observer.confirmReplace = [this, &source](const std::string& path) { return MayReplace(path, source); };
    observer.begun = [&](Direction direction, std::uint64_t) {
        decrypting = direction == Direction::Decrypt;
        openAfter = decrypting && form_.Starten->isChecked();
        run_ = &feedback.emplace(*form_.Start, *form_.Beenden2, [this] { EndAfterRun(); });
    };
    observer.progress = [&](std::uint64_t done, std::uint64_t total) { feedback->Progress(done, total); };
    observer.stop = [&] { return feedback->Cancelled(); };
    observer.beforeNaming = [&] { return feedback->CancelledBeforeNaming(); };
    running_ = true;
    std::optional<FieldHold> hold(std::in_place, *this);
    const TransformStatus done = TransformEnds(TransformEnd::Path(source), TransformEnd::Path(target), prepared,
                                               observer, settings, platform_.files);
    run_ = nullptr;
    feedback.reset();
    hold.reset();
    running_ = false;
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
    written_.Remember(target, fingerprints.target.identity);
    if (decrypting) {
        decrypted_.Remember(target, source, key, fingerprints);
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

// An end during a run: the run stops, and the end follows once it has
// unwound.
void Zeltra::EndAfterRun()
{
    endPending_ = true;
    run_->Cancel();
}

void Zeltra::EndOfSession()
{
    if (run_ != nullptr) {
        run_->Cancel();
    }
    if (exitWork_ != nullptr) {
        exitWork_->Stop();
    }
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

// Ends the program; closing the window runs the exit handling, which may
// keep it running when the person cancels.
void Zeltra::Beenden_Click()
{
    // Ending again while the exit handling works: it stops.
    if (exitWork_ != nullptr) {
        exitWork_->Stop();
        return;
    }
    if (close()) {
        QCoreApplication::quit();
    }
}

void Zeltra::Beenden2_Click()
{
    Beenden_Click();
}

void Zeltra::closeEvent(QCloseEvent* event)
{
    if (run_ != nullptr) {
        EndAfterRun();
        event->ignore();
        return;
    }
    // Closed again while the exit handling reads or encrypts: it stops, and
    // the first close ends the program.
    if (exitWork_ != nullptr) {
        exitWork_->Stop();
        event->ignore();
        return;
    }
    if (!ExitHandling(true)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// Runs to its end once, whichever way the program ends, and settles the
// files this run decrypted (ExitSettlement): changed ones are asked about,
// unchanged ones deleted with "Zieldatei auto löschen" ticked. Abbrechen
// leaves everything as it was; it returns false then, and the program goes
// on. Closing the window again while files are read or encrypted stops
// that work and ends the program.
bool Zeltra::ExitHandling(bool personPresent)
{
    if (exitHandled_) {
        return true;
    }
    if (exitRunning_) {
        return false;
    }
    exitRunning_ = true;
    // Meanwhile, as during a run, the handlers that would change the key
    // setting, the fields or the files do nothing, and the fields stay as
    // they are: the exit's questions and work see the window as it was.
    const bool wasRunning = std::exchange(running_, true);
    bool settled = false;
    {
        const FieldHold hold(*this);
        ExitFeedback feedback(*form_.Start, *form_.Beenden2);
        exitWork_ = &feedback;
        ExitSettlement settlement(decrypted_, personPresent ? &platform_.messages : nullptr, texts::Title(),
                                  form_.DateiLoeschen->isChecked(), feedback);
        settled = settlement.Run();
        exitWork_ = nullptr;
    }
    running_ = wasRunning;
    exitRunning_ = false;
    if (settled) {
        exitHandled_ = true;
        decrypted_.Forget();
    }
    return settled;
}

// Writes a new key text of the selected depth into Kennwort.
void Zeltra::KennwortGenerator(SeedMode mode)
{
    const int depth = KeyDepth();
    if (mode == SeedMode::Zeit) {
        form_.Kennwort->setText(Unicode(KeyTextFromTime(platform_.clock.SecondsOfDay(), depth)));
        return;
    }
    // Walze shorter than six characters leaves rotor boxes empty; the seed
    // needs all six letters, so the key text stays as it is.
    if (const std::optional<std::string> text = RotorKeyText(ReadKeySetting(), depth)) {
        form_.Kennwort->setText(Unicode(*text));
    }
}

// Options tested in order, a later selected one overriding an earlier one;
// 0 when none is selected.
int Zeltra::KeyDepth() const
{
    static_assert(KEY_DEPTHS.size() == std::tuple_size_v<decltype(form_.Option)>, "one option per key depth");
    int depth = 0;
    for (std::size_t i = 0; i < form_.Option.size(); ++i) {
        if (form_.Option[i]->isChecked()) {
            depth = KEY_DEPTHS[i];
        }
    }
    return depth;
}

} // namespace zeltra
