// SPDX-License-Identifier: GPL-3.0-or-later
// Zeltra's construction, its start with a file on the command line, and the
// handlers of the key setting: the rotor fields, masking, the key depth and
// the generators.
#include "zeltra.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstddef>
#include <optional>
#include <string>

#include "file_field.h"
#include "key/generators.h"
#include "key/key_entry.h"
#include "text_conversion.h"
#include "text_helpers.h"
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
