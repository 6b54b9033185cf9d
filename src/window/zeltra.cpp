#include "zeltra.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <string>

#include "codepage.h"
#include "generators.h"

namespace zeltra {

namespace {

// Field texts reach the core in the single-byte code page, converted at the
// moment they are read.
std::string Ansi(const QString& text)
{
    return ToAnsi(text.toStdString());
}

QString Unicode(const std::string& ansi)
{
    return QString::fromStdString(FromAnsi(ansi));
}

const QString DEFAULT_DIGITS = QStringLiteral("000000");
const QString DEFAULT_LETTERS = QStringLiteral("RAVOLK");
constexpr std::size_t ENTRY_LENGTH = 6;

} // namespace

Zeltra::Zeltra(const Platform& platform, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), platform_(platform), arguments_(arguments)
{
    form_.Setup(*this, QStringLiteral("Version " ZELTRA_VERSION));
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
}

// Runs before the window is first shown.
void Zeltra::Form_Load()
{
    form_.Walze->setText(JoinedRotorLetters());
    KennwortGenerator(SeedMode::Walze);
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
    KeySetting key;
    for (std::size_t i = 0; i < key.walze.size(); ++i) {
        key.walze[i] = Ansi(form_.Walzen[i]->text());
        key.walzeNr[i] = Ansi(form_.WalzenNr[i]->text());
    }
    key.kennwort = Ansi(form_.Kennwort->text());
    return key;
}

// Splits Walze into the rotor letter boxes, upper-cased; a box beyond the end
// of the text becomes empty.
void Zeltra::Walze_Change()
{
    const std::string letters = Ansi(form_.Walze->text());
    for (std::size_t i = 0; i < form_.Walzen.size(); ++i) {
        const std::string letter =
            i < letters.size() ? std::string(1, static_cast<char>(AnsiUpper(static_cast<unsigned char>(letters[i]))))
                               : std::string();
        form_.Walzen[i]->setText(Unicode(letter));
    }
    if (letters.size() >= ENTRY_LENGTH) {
        KennwortGenerator(SeedMode::Walze);
    }
}

// Splits Nummer into the rotor digit boxes: a digit is copied, anything else
// and a missing character give "0".
void Zeltra::Nummer_Change()
{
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
    if (form_.Anzeigen->isChecked()) {
        SetMasked(true);
        return;
    }
    form_.Nummer->setText(DEFAULT_DIGITS);
    form_.Walze->setText(DEFAULT_LETTERS);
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
    KennwortGenerator(SeedMode::Walze);
}

void Zeltra::Option2_Click()
{
    KennwortGenerator(SeedMode::Walze);
}

void Zeltra::Option3_Click()
{
    KennwortGenerator(SeedMode::Walze);
}

void Zeltra::Option4_Click()
{
    KennwortGenerator(SeedMode::Walze);
}

void Zeltra::GeneratorZlt_Click()
{
    KennwortGenerator(SeedMode::Walze);
}

void Zeltra::Generator_Click()
{
    KennwortGenerator(SeedMode::Zeit);
}

// New rotor letters from the time of day. Setting Walze splits the same
// letters back and generates the key text; generating once more gives the
// same text.
void Zeltra::WalzenKode_Click()
{
    const std::string letters = RotorLettersFromTime(platform_.clock.SecondsOfDay());
    for (std::size_t i = 0; i < form_.Walzen.size(); ++i) {
        form_.Walzen[i]->setText(Unicode(letters.substr(i, 1)));
    }
    form_.Walze->setText(JoinedRotorLetters());
    KennwortGenerator(SeedMode::Walze);
}

// The source and target selection and the exit action are not built yet;
// until then the menu entries do nothing.
void Zeltra::DateiOeffnen_Click() {}

void Zeltra::DateiSpeichern_Click() {}

void Zeltra::Beenden_Click() {}

// Writes a new key text of the selected depth into Kennwort.
void Zeltra::KennwortGenerator(SeedMode mode)
{
    const int depth = KeyDepth();
    if (mode == SeedMode::Zeit) {
        form_.Kennwort->setText(Unicode(KeyTextFromTime(platform_.clock.SecondsOfDay(), depth)));
        return;
    }
    const KeySetting key = ReadKeySetting();
    std::array<unsigned char, 6> letters{};
    std::array<int, 6> digits{};
    for (std::size_t i = 0; i < letters.size(); ++i) {
        // Walze shorter than six characters leaves rotor boxes empty; the
        // seed needs all six letters, so the key text stays as it is.
        if (key.walze[i].empty()) {
            return;
        }
        letters[i] = static_cast<unsigned char>(key.walze[i][0]);
        digits[i] = RotorDigitValue(key.walzeNr[i]);
    }
    form_.Kennwort->setText(Unicode(KeyTextFromRotors(letters, digits, depth)));
}

// Options tested in order, a later selected one overriding an earlier one;
// 0 when none is selected.
int Zeltra::KeyDepth() const
{
    int depth = 0;
    for (std::size_t i = 0; i < form_.Option.size(); ++i) {
        if (form_.Option[i]->isChecked()) {
            depth = KEY_DEPTHS[i];
        }
    }
    return depth;
}

} // namespace zeltra
