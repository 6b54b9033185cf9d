// SPDX-License-Identifier: GPL-3.0-or-later
// The key entry of the main window: start-up, the splitting of the entry
// fields, the regeneration of the key text on every trigger, the cascades
// that setting a text from code runs, masking and unmasking, and the
// generators with a fixed clock. Expected key texts come from the core.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <array>
#include <memory>
#include <string>

#include "key/codepage.h"
#include "key/generators.h"
#include "no_window_left.h"
#include "stand_ins.h"
#include "window_fixture.h"
#include "window_texts.h"
#include "zeltra.h"

using namespace zeltra;
using namespace zeltra::test;

namespace {

using Letters = std::array<unsigned char, 6>;
using Digits = std::array<int, 6>;

const Letters RAVOLK = {'R', 'A', 'V', 'O', 'L', 'K'};
const Digits ZEROS = {0, 0, 0, 0, 0, 0};

QString KeyText(const Letters& letters, const Digits& digits, int depth)
{
    return QString::fromStdString(FromAnsi(KeyTextFromRotors(letters, digits, depth)));
}

QString TimeKeyText(int secondsOfDay, int depth)
{
    return QString::fromStdString(FromAnsi(KeyTextFromTime(secondsOfDay, depth)));
}

} // namespace

Q_DECLARE_METATYPE(Letters)
Q_DECLARE_METATYPE(Digits)

class TestKeyEntry : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUp();
    void walzeSplitting_data();
    void walzeSplitting();
    void typingTheSixthLetterGenerates();
    void shorteningWalzeKeepsTheKeyText();
    void nummerSplitting_data();
    void nummerSplitting();
    void typingDigitsAndALetter();
    void depthOptions_data();
    void depthOptions();
    void handTypedKeyTextLastsUntilTheNextTrigger();
    void generatorZeitAndBack();
    void generatorZeitWithinOneSecond();
    void newRotorLetters_data();
    void newRotorLetters();
    void maskingKeepsValues();
    void unmaskingResetsFirst();
    void unmaskingWithTheDefaultsStillThere();
    void emptyRotorLetterKeepsTheKeyText_data();
    void emptyRotorLetterKeepsTheKeyText();
    void keySettingInTheCodePage();

private:
    QLineEdit* Box(const QString& name) const { return f_->Field(name.toLatin1().constData()); }
    QString Text(const QString& name) const { return Box(name)->text(); }
    QString Kennwort() const { return Text("Kennwort"); }
    QStringList RotorLetters() const;
    QStringList RotorDigits() const;
    void TypeInto(const QString& name, const QString& text) const;

    std::unique_ptr<WindowFixture> f_;
};

void TestKeyEntry::init()
{
    f_ = std::make_unique<WindowFixture>();
    f_->standIns.clock.secondsOfDay = 12 * 3600;
}

void TestKeyEntry::cleanup()
{
    // The key entry never asks the platform for anything but the time.
    const StandIns& standIns = f_->standIns;
    QVERIFY(standIns.messages.shown.isEmpty());
    QVERIFY(standIns.fileDialogs.calls.isEmpty());
    QVERIFY(standIns.shell.opened.isEmpty());
    f_.reset();
    VerifyNoWindowLeft();
}

QStringList TestKeyEntry::RotorLetters() const
{
    QStringList letters;
    for (int i = 1; i <= 6; ++i) {
        letters << Text(QStringLiteral("Walze%1").arg(i));
    }
    return letters;
}

QStringList TestKeyEntry::RotorDigits() const
{
    QStringList digits;
    for (int i = 1; i <= 6; ++i) {
        digits << Text(QStringLiteral("WalzeNr%1").arg(i));
    }
    return digits;
}

// Types as a person does, one key after the other, at the end of the text.
void TestKeyEntry::TypeInto(const QString& name, const QString& text) const
{
    QLineEdit* box = Box(name);
    box->setFocus();
    box->end(false);
    QTest::keyClicks(box, text);
}

void TestKeyEntry::startUp()
{
    QCOMPARE(Text("Walze"), QStringLiteral("RAVOLK"));
    QCOMPARE(RotorLetters(), QStringList({"R", "A", "V", "O", "L", "K"}));
    QCOMPARE(Text("Nummer"), QStringLiteral("000000"));
    QCOMPARE(RotorDigits(), QStringList({"0", "0", "0", "0", "0", "0"}));
    QCOMPARE(Kennwort().size(), 64);
    QCOMPARE(Kennwort(), KeyText(RAVOLK, ZEROS, 64));
    QVERIFY(!f_->Check("Anzeigen")->isChecked());
    QCOMPARE(f_->StartCaption(), texts::StartCaption(false));
    QCOMPARE(Text("QuellDatei"), QString());
    QCOMPARE(Text("ZielDatei"), QString());
}

void TestKeyEntry::walzeSplitting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("letters");
    QTest::addColumn<bool>("generates");
    QTest::addColumn<Letters>("codes");

    QTest::newRow("small letters") << "ravolk" << QStringList{"R", "A", "V", "O", "L", "K"} << true << RAVOLK;
    QTest::newRow("other setting") << "QWERTZ" << QStringList{"Q", "W", "E", "R", "T", "Z"} << true
                                   << Letters{'Q', 'W', 'E', 'R', 'T', 'Z'};
    QTest::newRow("digits and signs unchanged")
        << "a1-b.c" << QStringList{"A", "1", "-", "B", ".", "C"} << true << Letters{'A', '1', '-', 'B', '.', 'C'};
    QTest::newRow("umlauts upper-cased in the code page")
        << "äöüßÿx" << QStringList{"Ä", "Ö", "Ü", "ß", "Ÿ", "X"} << true << Letters{0xC4, 0xD6, 0xDC, 0xDF, 0x9F, 'X'};
    // Shown as typed, so that Start can name it when it refuses it; the key
    // text generated meanwhile takes it as "?".
    QTest::newRow("a character outside the code page")
        << "abcdeЖ" << QStringList{"A", "B", "C", "D", "E", "Ж"} << true << Letters{'A', 'B', 'C', 'D', 'E', '?'};
    QTest::newRow("another one") << "Яbcdef" << QStringList{"Я", "B", "C", "D", "E", "F"} << true
                                 << Letters{'?', 'B', 'C', 'D', 'E', 'F'};
    QTest::newRow("five letters") << "ABCDE" << QStringList{"A", "B", "C", "D", "E", ""} << false << Letters{};
    QTest::newRow("one letter") << "x" << QStringList{"X", "", "", "", "", ""} << false << Letters{};
    QTest::newRow("empty") << "" << QStringList{"", "", "", "", "", ""} << false << Letters{};
}

void TestKeyEntry::walzeSplitting()
{
    QFETCH(QString, text);
    QFETCH(QStringList, letters);
    QFETCH(bool, generates);
    QFETCH(Letters, codes);
    const QString before = Kennwort();

    Box("Walze")->setText(text);

    // Setting the text ran Walze_Change inside the assignment.
    QCOMPARE(Text("Walze"), text);
    QCOMPARE(RotorLetters(), letters);
    QCOMPARE(Kennwort(), generates ? KeyText(codes, ZEROS, 64) : before);
}

void TestKeyEntry::typingTheSixthLetterGenerates()
{
    Box("Walze")->clear();
    const QString before = Kennwort();
    TypeInto("Walze", "qwert");
    QCOMPARE(RotorLetters(), QStringList({"Q", "W", "E", "R", "T", ""}));
    QCOMPARE(Kennwort(), before);
    TypeInto("Walze", "z");
    QCOMPARE(Text("Walze"), QStringLiteral("qwertz"));
    QCOMPARE(Kennwort(), KeyText({'Q', 'W', 'E', 'R', 'T', 'Z'}, ZEROS, 64));
    // The field takes no seventh character.
    TypeInto("Walze", "y");
    QCOMPARE(Text("Walze"), QStringLiteral("qwertz"));
}

void TestKeyEntry::shorteningWalzeKeepsTheKeyText()
{
    const QString before = Kennwort();
    Box("Walze")->setFocus();
    Box("Walze")->end(false);
    QTest::keyClick(Box("Walze"), Qt::Key_Backspace);
    QCOMPARE(Text("Walze"), QStringLiteral("RAVOL"));
    QCOMPARE(RotorLetters(), QStringList({"R", "A", "V", "O", "L", ""}));
    QCOMPARE(Kennwort(), before);
}

void TestKeyEntry::nummerSplitting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("digits");
    QTest::addColumn<bool>("generates");
    QTest::addColumn<Digits>("values");

    QTest::newRow("six digits") << "123456" << QStringList{"1", "2", "3", "4", "5", "6"} << true
                                << Digits{1, 2, 3, 4, 5, 6};
    QTest::newRow("a letter among digits")
        << "12a456" << QStringList{"1", "2", "0", "4", "5", "6"} << true << Digits{1, 2, 0, 4, 5, 6};
    QTest::newRow("sign, point and blank give 0")
        << "-1.5 9" << QStringList{"0", "1", "0", "5", "0", "9"} << true << Digits{0, 1, 0, 5, 0, 9};
    QTest::newRow("four characters") << "12a4" << QStringList{"1", "2", "0", "4", "0", "0"} << false << Digits{};
    QTest::newRow("empty") << "" << QStringList{"0", "0", "0", "0", "0", "0"} << false << Digits{};
}

void TestKeyEntry::nummerSplitting()
{
    QFETCH(QString, text);
    QFETCH(QStringList, digits);
    QFETCH(bool, generates);
    QFETCH(Digits, values);
    const QString before = Kennwort();

    Box("Nummer")->setText(text);

    QCOMPARE(Text("Nummer"), text);
    QCOMPARE(RotorDigits(), digits);
    QCOMPARE(Kennwort(), generates ? KeyText(RAVOLK, values, 64) : before);
}

// Four characters typed into an emptied Nummer, the third a letter: the
// digits go to their boxes and the key text stays; the fifth and sixth
// character regenerate it.
void TestKeyEntry::typingDigitsAndALetter()
{
    Box("Nummer")->clear();
    const QString before = Kennwort();
    TypeInto("Nummer", "12x4");
    QCOMPARE(RotorDigits(), QStringList({"1", "2", "0", "4", "0", "0"}));
    QCOMPARE(Kennwort(), before);
    TypeInto("Nummer", "5");
    QCOMPARE(Kennwort(), before);
    TypeInto("Nummer", "6");
    QCOMPARE(RotorDigits(), QStringList({"1", "2", "0", "4", "5", "6"}));
    QCOMPARE(Kennwort(), KeyText(RAVOLK, {1, 2, 0, 4, 5, 6}, 64));
}

void TestKeyEntry::depthOptions_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("depth");
    QTest::newRow("16") << "Option1" << 16;
    QTest::newRow("32") << "Option2" << 32;
    QTest::newRow("64") << "Option3" << 64;
    QTest::newRow("128") << "Option4" << 128;
}

void TestKeyEntry::depthOptions()
{
    QFETCH(QString, option);
    QFETCH(int, depth);
    Box("Nummer")->setText("314159");
    Box("Kennwort")->setText("von Hand");
    f_->Click(option.toLatin1().constData());
    QCOMPARE(Kennwort(), KeyText(RAVOLK, {3, 1, 4, 1, 5, 9}, depth));
    QCOMPARE(Kennwort().size(), depth);
}

void TestKeyEntry::handTypedKeyTextLastsUntilTheNextTrigger()
{
    Box("Kennwort")->clear();
    TypeInto("Kennwort", "Mein eigener Schluessel");
    Box("Nummer")->setText("12");    // fewer than six: no trigger
    Box("Walze")->setText("RAVOLK"); // the same text: no change at all
    QCOMPARE(Kennwort(), QStringLiteral("Mein eigener Schluessel"));
    f_->Click("Option2");
    QCOMPARE(Kennwort(), KeyText(RAVOLK, {1, 2, 0, 0, 0, 0}, 32));
}

void TestKeyEntry::generatorZeitAndBack()
{
    f_->standIns.clock.secondsOfDay = 12 * 3600 + 34 * 60 + 56;
    f_->Click("Generator");
    QCOMPARE(Kennwort(), TimeKeyText(45296, 64));
    f_->Click("Option1");
    QCOMPARE(Kennwort(), KeyText(RAVOLK, ZEROS, 16));
    f_->Click("Generator");
    QCOMPARE(Kennwort(), TimeKeyText(45296, 16));
    f_->Click("GeneratorZlt");
    QCOMPARE(Kennwort(), KeyText(RAVOLK, ZEROS, 16));
}

void TestKeyEntry::generatorZeitWithinOneSecond()
{
    f_->standIns.clock.secondsOfDay = 86399;
    f_->Click("Generator");
    const QString first = Kennwort();
    f_->Click("Generator");
    QCOMPARE(Kennwort(), first);
    QCOMPARE(first, TimeKeyText(86399, 64));
    f_->standIns.clock.secondsOfDay = 0;
    f_->Click("Generator");
    QCOMPARE(Kennwort(), TimeKeyText(0, 64));
}

void TestKeyEntry::newRotorLetters_data()
{
    QTest::addColumn<int>("secondsOfDay");
    QTest::newRow("midnight") << 0;
    QTest::newRow("noon") << 12 * 3600;
    QTest::newRow("last second") << 86399;
    QTest::newRow("afternoon") << 15 * 3600 + 7 * 60 + 3;
}

// New letters in the boxes and in Walze, the rotor digits unchanged, and the
// key text of the new setting.
void TestKeyEntry::newRotorLetters()
{
    QFETCH(int, secondsOfDay);
    Box("Nummer")->setText("271828");
    f_->Click("Option4");
    f_->standIns.clock.secondsOfDay = secondsOfDay;
    const std::string expected = RotorLettersFromTime(secondsOfDay);
    QCOMPARE(expected.size(), std::size_t(6));

    f_->Click("WalzenKode");

    Letters codes{};
    QStringList letters;
    for (std::size_t i = 0; i < 6; ++i) {
        codes[i] = static_cast<unsigned char>(expected[i]);
        letters << QString(QLatin1Char(expected[i]));
    }
    QCOMPARE(RotorLetters(), letters);
    QCOMPARE(Text("Walze"), letters.join(QString()));
    QCOMPARE(RotorDigits(), QStringList({"2", "7", "1", "8", "2", "8"}));
    QCOMPARE(Kennwort(), KeyText(codes, {2, 7, 1, 8, 2, 8}, 128));
}

void TestKeyEntry::maskingKeepsValues()
{
    Box("Walze")->setText("QWERTZ");
    Box("Nummer")->setText("123456");
    const QString key = Kennwort();
    f_->Click("Anzeigen");

    QCOMPARE(Text("Walze"), QStringLiteral("QWERTZ"));
    QCOMPARE(Text("Nummer"), QStringLiteral("123456"));
    QCOMPARE(RotorLetters(), QStringList({"Q", "W", "E", "R", "T", "Z"}));
    QCOMPARE(Kennwort(), key);
    QCOMPARE(Box("Walze")->displayText(), QStringLiteral("******"));
    QCOMPARE(Box("Nummer")->displayText(), QStringLiteral("******"));
    for (int i = 1; i <= 6; ++i) {
        QCOMPARE(Box(QStringLiteral("Walze%1").arg(i))->displayText(), QStringLiteral("-"));
        QCOMPARE(Box(QStringLiteral("WalzeNr%1").arg(i))->displayText(), QStringLiteral("-"));
    }
    QCOMPARE(Box("Kennwort")->displayText(), key);

    // Typing while masked shows one sign for each character.
    Box("Walze")->setText("abc");
    QCOMPARE(Box("Walze")->displayText(), QStringLiteral("***"));
    QCOMPARE(Box("Walze6")->displayText(), QString());
}

// Unmasking shows the defaults, never the setting entered while masked, and
// the key text of the defaults at the current depth.
void TestKeyEntry::unmaskingResetsFirst()
{
    f_->Click("Anzeigen");
    Box("Walze")->setText("geheim");
    Box("Nummer")->setText("987654");
    f_->Click("Option2");
    QCOMPARE(Kennwort(), KeyText({'G', 'E', 'H', 'E', 'I', 'M'}, {9, 8, 7, 6, 5, 4}, 32));

    // Record what the fields show while the handler works.
    QStringList shownDuringReset;
    connect(Box("Walze1"), &QLineEdit::textChanged, this, [&] { shownDuringReset << Box("Walze1")->displayText(); });
    f_->Click("Anzeigen");

    QVERIFY(!f_->Check("Anzeigen")->isChecked());
    QCOMPARE(Text("Walze"), QStringLiteral("RAVOLK"));
    QCOMPARE(Text("Nummer"), QStringLiteral("000000"));
    QCOMPARE(RotorLetters(), QStringList({"R", "A", "V", "O", "L", "K"}));
    QCOMPARE(RotorDigits(), QStringList({"0", "0", "0", "0", "0", "0"}));
    QCOMPARE(Kennwort(), KeyText(RAVOLK, ZEROS, 32));
    QCOMPARE(Box("Walze")->displayText(), QStringLiteral("RAVOLK"));
    QCOMPARE(Box("WalzeNr1")->displayText(), QStringLiteral("0"));
    // The new letter arrived while the mask was still on.
    QCOMPARE(shownDuringReset, QStringList({"-"}));
}

// Setting a field to the text it already holds runs no change handler, as
// with every Qt text box: a key text typed while masked survives unmasking
// when the defaults were never changed.
void TestKeyEntry::unmaskingWithTheDefaultsStillThere()
{
    f_->Click("Anzeigen");
    Box("Kennwort")->setText("von Hand");
    f_->Click("Anzeigen");
    QCOMPARE(Text("Walze"), QStringLiteral("RAVOLK"));
    QCOMPARE(Kennwort(), QStringLiteral("von Hand"));
    QCOMPARE(Box("Walze")->echoMode(), QLineEdit::Normal);
}

// With a rotor letter box empty the seed is not defined: every trigger of
// mode Walze leaves the key text as it is, without a message.
void TestKeyEntry::emptyRotorLetterKeepsTheKeyText_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("depth option") << "Option1";
    QTest::newRow("Generator Walze") << "GeneratorZlt";
    QTest::newRow("six digits") << "Nummer";
}

void TestKeyEntry::emptyRotorLetterKeepsTheKeyText()
{
    QFETCH(QString, trigger);
    Box("Walze")->setText("ABC");
    const QString before = Kennwort();
    if (trigger == QLatin1String("Nummer")) {
        Box("Nummer")->setText("555555");
        QCOMPARE(RotorDigits(), QStringList({"5", "5", "5", "5", "5", "5"}));
    } else {
        f_->Click(trigger.toLatin1().constData());
    }
    QCOMPARE(Kennwort(), before);
}

// The key setting reaches the core in the single-byte code page.
void TestKeyEntry::keySettingInTheCodePage()
{
    Box("Walze")->setText("äbcdeü");
    Box("Nummer")->setText("9x8765");
    Box("Kennwort")->setText("Grüße€");
    const KeySetting key = f_->window().ReadKeySetting();
    const std::array<std::string, 6> letters = {"\xC4", "B", "C", "D", "E", "\xDC"};
    const std::array<std::string, 6> digits = {"9", "0", "8", "7", "6", "5"};
    QVERIFY(key.walze == letters);
    QVERIFY(key.walzeNr == digits);
    QVERIFY(key.kennwort == std::string("Gr\xFC\xDF"
                                        "e\x80"));
}

QTEST_MAIN(TestKeyEntry)
#include "test_key_entry.moc"
