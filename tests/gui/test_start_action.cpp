// SPDX-License-Identifier: GPL-3.0-or-later
// The start action end to end through the window: encryption and decryption
// from each road a source comes by, the messages for empty fields and their
// order, the wrong key, every refusal of the file transform as a message
// with nothing lost, the caption during the run, and opening the result,
// also when the desktop cannot open it.

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QtTest>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>

#include "failing_file_system.h"
#include "io/posix_file_system.h"
#include "no_window_left.h"
#include "off_ui_thread.h"
#include "painted_captions.h"
#include "transform_messages.h"
#include "window_fixture.h"
#include "window_texts.h"

using namespace zeltra;
using namespace zeltra::test;

using Road = WindowFixture::Road;
using Step = FailingFileSystem::Step;
Q_DECLARE_METATYPE(Road)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Answer)

namespace {

const QString ENCRYPT = texts::StartCaption(false);
const QString DECRYPT = texts::StartCaption(true);
// The caption at the start of a run; the number counts the percent done.
const QString RUNNING = texts::RunningCaption(0);
const QString WRONG_KEY = QString::fromStdString(DescribeError({TransformError::WrongKey, 0}, {}, {}));
const std::string OLD_TARGET = "Alter Inhalt";

// The real file system, with a look at the window (on its thread) each time
// the transform reads its source.
class WatchingFileSystem final : public PosixFileSystem {
public:
    std::error_code Read(std::FILE* file, unsigned char* buffer, std::size_t n, std::size_t& got) override
    {
        if (onRead) {
            OffUiThread::OnUiThread(*QCoreApplication::instance(), onRead);
        }
        return PosixFileSystem::Read(file, buffer, n, got);
    }

    std::function<void()> onRead;
};

} // namespace

class TestStartAction : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { VerifyNoWindowLeft(); }
    void roundTrips_data();
    void roundTrips();
    void emptyFields_data();
    void emptyFields();
    void emptyFieldsComeBeforeTheKeySetting_data();
    void emptyFieldsComeBeforeTheKeySetting();
    void wrongKey();
    void refusals_data();
    void refusals();
    void aNameTheMediumRefuses_data();
    void aNameTheMediumRefuses();
    void openingAfterwards_data();
    void openingAfterwards();
    void failedOpeningIsSaid_data();
    void failedOpeningIsSaid();
    void failedOpeningAfterTheWindowIsGone();
    void runningCaptionIsShown();
    void longestKeyText();
    void tooLongKeyTextIsRefused_data();
    void tooLongKeyTextIsRefused();
    void keySettingOutsideTheCodePage_data();
    void keySettingOutsideTheCodePage();
    void namesInMessagesAreEscaped_data();
    void namesInMessagesAreEscaped();
    void theKnownDefaultIsAskedAbout_data();
    void theKnownDefaultIsAskedAbout();
    void noQuestionWithAnotherSettingOrWhenDecrypting_data();
    void noQuestionWithAnotherSettingOrWhenDecrypting();
    void aNameThatWillNotComeBackIsTold_data();
    void aNameThatWillNotComeBackIsTold();
};

// Encrypt, then decrypt the result, with the source coming by the same road
// both times; the decrypted file is the original byte for byte.
void TestStartAction::roundTrips_data()
{
    QTest::addColumn<Road>("road");
    QTest::addColumn<int>("length");

    QTest::newRow("command line") << Road::CommandLine << 40000;
    QTest::newRow("dialog") << Road::Dialog << 40000;
    QTest::newRow("drop") << Road::Drop << 40000;
    QTest::newRow("dialog, empty file") << Road::Dialog << 0;
    QTest::newRow("drop, one block") << Road::Drop << 16384;
}

void TestStartAction::roundTrips()
{
    QFETCH(Road, road);
    QFETCH(int, length);
    WindowFixture f;
    const std::string original = PatternBytes(static_cast<std::size_t>(length), 7);
    f.Write("brief.txt", original);

    f.Choose(road, f.Path("brief.txt"));
    f.Click("Start");

    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.Listing(), std::string("brief.txt brief.zlt"));
    QCOMPARE(std::filesystem::file_size(f.Native("brief.zlt")), original.size() + 13);
    QCOMPARE(f.Read("brief.zlt").substr(0, 3), std::string("txt"));
    QCOMPARE(f.StartCaption(), ENCRYPT);
    QVERIFY(f.standIns.shell.opened.isEmpty());

    std::filesystem::remove(f.Native("brief.txt"));
    f.Choose(road, f.Path("brief.zlt"));
    QCOMPARE(f.StartCaption(), DECRYPT);
    QCOMPARE(f.Text("ZielDatei"), f.Path("brief.txt"));
    f.Click("Start");

    QVERIFY(f.standIns.messages.shown.isEmpty());
    QVERIFY(f.Read("brief.txt") == original);
    QCOMPARE(f.Listing(), std::string("brief.txt brief.zlt"));
    QCOMPARE(f.StartCaption(), DECRYPT);
    QCOMPARE(f.standIns.shell.opened, QStringList{f.Path("brief.txt")});
}

// Encrypting with the setting everybody has (RAVOLK, 000000 and its key
// text at any depth, also as unticking "Eingaben verbergen" puts it back)
// asks first, with Nein on Return and Escape; only Ja writes the file.
void TestStartAction::theKnownDefaultIsAskedAbout_data()
{
    QTest::addColumn<QString>("depth"); // the option clicked, which generates the key text anew
    QTest::addColumn<bool>("unmasked"); // QWERTZ typed while masked, then unmasked
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("escape");

    QTest::newRow("16, Ja") << "Option1" << false << Answer::Yes << false;
    QTest::newRow("32, Ja") << "Option2" << false << Answer::Yes << false;
    QTest::newRow("64, Ja") << "Option3" << false << Answer::Yes << false;
    QTest::newRow("128, Ja") << "Option4" << false << Answer::Yes << false;
    QTest::newRow("16, Nein") << "Option1" << false << Answer::No << false;
    QTest::newRow("32, Nein") << "Option2" << false << Answer::No << false;
    QTest::newRow("64, Nein") << "Option3" << false << Answer::No << false;
    QTest::newRow("128, Nein") << "Option4" << false << Answer::No << false;
    QTest::newRow("64, Escape") << "Option3" << false << Answer::No << true;
    QTest::newRow("128, Escape") << "Option4" << false << Answer::No << true;
    QTest::newRow("unmasked, Ja") << "Option3" << true << Answer::Yes << false;
    QTest::newRow("unmasked, Nein") << "Option3" << true << Answer::No << false;
}

void TestStartAction::theKnownDefaultIsAskedAbout()
{
    QFETCH(QString, depth);
    QFETCH(bool, unmasked);
    QFETCH(Answer, answer);
    QFETCH(bool, escape);
    WindowFixture f;
    f.standIns.messages.passes = nullptr;
    f.Write("gross.bin", "Nicht für alle.");
    f.Choose(Road::Dialog, f.Path("gross.bin"));
    f.Click(depth.toLatin1().constData());
    if (unmasked) {
        f.Click("Anzeigen");
        f.Field("Walze")->setText(QStringLiteral("QWERTZ"));
        f.Click("Anzeigen");
    }
    if (escape) {
        f.standIns.messages.escapeUnanswered = true;
    } else if (answer == Answer::Yes) {
        f.standIns.messages.answers.enqueue(Answer::Yes);
    }

    f.Click("Start");

    QCOMPARE(f.standIns.messages.asked.size(), 1);
    const RecordingMessageBoxes::Asked& asked = f.standIns.messages.asked.front();
    QCOMPARE(asked.text, QStringLiteral("Die Datei „gross.bin“ wird mit der bekannten Vorgabe verschlüsselt; jeder mit "
                                        "Zeltra kann sie öffnen. Trotzdem verschlüsseln?"));
    QCOMPARE(asked.buttons, QuestionButtons::YesNo);
    QCOMPARE(asked.defaultAnswer, Answer::No);
    QCOMPARE(asked.escapeAnswer, Answer::No);
    QCOMPARE(asked.title, QStringLiteral("Zeltra"));
    QCOMPARE(f.Listing(), std::string(answer == Answer::Yes ? "gross.bin gross.zlt" : "gross.bin"));
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.StartCaption(), ENCRYPT);
}

// Any other setting encrypts without the question, and decrypting never
// asks, whatever the setting.
void TestStartAction::noQuestionWithAnotherSettingOrWhenDecrypting_data()
{
    QTest::addColumn<QString>("field"); // the field given another text, or empty
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button"); // clicked afterwards, or empty
    QTest::addColumn<bool>("decrypting");

    QTest::newRow("other rotor letters") << "Walze"
                                         << "QWERTZ"
                                         << "" << false;
    QTest::newRow("other rotor digits") << "Nummer"
                                        << "123456"
                                        << "" << false;
    QTest::newRow("a key text of its own") << "Kennwort"
                                           << "Sommer2026"
                                           << "" << false;
    QTest::newRow("the key text from the time") << ""
                                                << ""
                                                << "Generator" << false;
    QTest::newRow("new rotor letters") << ""
                                       << ""
                                       << "WalzenKode" << false;
    QTest::newRow("decrypting with the default") << ""
                                                 << ""
                                                 << "" << true;
}

void TestStartAction::noQuestionWithAnotherSettingOrWhenDecrypting()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, button);
    QFETCH(bool, decrypting);
    WindowFixture f;
    f.standIns.messages.passes = nullptr;
    if (decrypting) {
        f.WriteEncrypted("brief.zlt", "Für alle.");
    } else {
        f.Write("brief.txt", "Nur für uns.");
    }
    f.Choose(Road::Dialog, f.Path(decrypting ? "brief.zlt" : "brief.txt"));
    if (!field.isEmpty()) {
        f.Field(field.toLatin1().constData())->setText(text);
    }
    if (!button.isEmpty()) {
        f.Click(button.toLatin1().constData());
    }

    f.Click("Start");

    QVERIFY(f.standIns.messages.asked.isEmpty());
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.Listing(), std::string("brief.txt brief.zlt"));
}

// A zlt file keeps the last three characters of its source's name: after
// an encryption whose name will not come back, one notice says which name
// the decryption gives, in zeltra-cli's words; the decryption gives it.
void TestStartAction::aNameThatWillNotComeBackIsTold_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("encrypted");
    QTest::addColumn<QString>("returned");

    QTest::newRow("foto.jpeg") << "foto.jpeg"
                               << "foto.zlt"
                               << "foto.peg";
    QTest::newRow("archiv.tar.gz") << "archiv.tar.gz"
                                   << "archiv.zlt"
                                   << "archiv.gz";
    QTest::newRow("brief.txt") << "brief.txt"
                               << "brief.zlt"
                               << "brief.txt";
}

void TestStartAction::aNameThatWillNotComeBackIsTold()
{
    QFETCH(QString, source);
    QFETCH(QString, encrypted);
    QFETCH(QString, returned);
    WindowFixture f;
    const std::string content = "Urlaub 2026";
    f.Write(source, content);
    f.Choose(Road::Dialog, f.Path(source));

    f.Click("Start");

    QVERIFY(f.Exists(encrypted));
    if (returned == source) {
        QVERIFY(f.standIns.messages.shown.isEmpty());
    } else {
        QCOMPARE(f.standIns.messages.shown.size(), 1);
        const RecordingMessageBoxes::Shown& shown = f.standIns.messages.shown.front();
        QCOMPARE(shown.text, QStringLiteral("Beim Entschlüsseln kommt „%1“ als „%2“ zurück: Eine zlt-Datei bewahrt nur "
                                            "die letzten drei Zeichen des Namens.")
                                 .arg(source, returned));
        QCOMPARE(shown.style, MessageStyle::OkOnly);
        QCOMPARE(shown.title, QStringLiteral("Zeltra"));
    }

    std::filesystem::remove(f.Native(source));
    f.standIns.messages.shown.clear();
    f.Choose(Road::Dialog, f.Path(encrypted));
    f.Click("Start");
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.Read(returned), content);
}

// The source is checked first; only one message is shown, and nothing else
// happens.
void TestStartAction::emptyFields_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");

    QTest::newRow("both empty") << ""
                                << "" << texts::FieldUndefined(texts::Caption::SourceFile) << "Quelldatei";
    QTest::newRow("target empty") << "brief.txt"
                                  << "" << texts::FieldUndefined(texts::Caption::TargetFile) << "Zieldatei";
    QTest::newRow("source empty") << ""
                                  << "brief.zlt" << texts::FieldUndefined(texts::Caption::SourceFile) << "Quelldatei";
}

void TestStartAction::emptyFields()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, text);
    QFETCH(QString, title);
    WindowFixture f;
    f.Write("brief.txt", "Ein Brief.");
    f.Field("QuellDatei")->setText(source.isEmpty() ? QString() : f.Path(source));
    f.Field("ZielDatei")->setText(target.isEmpty() ? QString() : f.Path(target));

    f.Click("Start");

    QCOMPARE(f.standIns.messages.shown.size(), 1);
    const RecordingMessageBoxes::Shown& shown = f.standIns.messages.shown.front();
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.style, MessageStyle::OkOnly);
    QCOMPARE(shown.title, title);
    QCOMPARE(f.Listing(), std::string("brief.txt"));
    QCOMPARE(f.StartCaption(), ENCRYPT);
}

// A field left empty is said first, whatever is wrong with the key setting;
// once both fields are named, the refusal of the key setting follows.
void TestStartAction::emptyFieldsComeBeforeTheKeySetting_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal"); // how it begins

    QTest::newRow("a rotor letter missing")
        << "Walze"
        << "RAVOL"
        << "Die Walzenstellung ist unvollständig: Jede der sechs Walzen braucht einen Buchstaben.";
    QTest::newRow("key text too long") << "Kennwort" << QString(40000, u'K')
                                       << "Der Schlüssel ist zu lang: Er darf höchstens 32\u202F767 Zeichen haben.";
    QTest::newRow("key text outside the code page")
        << "Kennwort" << QStringLiteral("ключ")
        << "Der Schlüssel enthält das Zeichen „к“ (U+043A), das Zeltra nicht verwenden kann.";
    QTest::newRow("rotor letter outside the code page")
        << "Walze" << QStringLiteral("ЖAVOLK")
        << "Die Walzenstellung enthält das Zeichen „Ж“ (U+0416), das Zeltra nicht verwenden kann.";
}

void TestStartAction::emptyFieldsComeBeforeTheKeySetting()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    WindowFixture f;
    f.Write("brief.txt", "Ein Brief.");
    f.Field(qPrintable(field))->setText(text);

    f.Click("Start");
    f.Field("QuellDatei")->setText(f.Path("brief.txt"));
    f.Click("Start");
    f.Field("ZielDatei")->setText(f.Path("brief.zlt"));
    f.Click("Start");

    const QList<RecordingMessageBoxes::Shown>& shown = f.standIns.messages.shown;
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[0].text, texts::FieldUndefined(texts::Caption::SourceFile));
    QCOMPARE(shown[0].title, QStringLiteral("Quelldatei"));
    QCOMPARE(shown[1].text, texts::FieldUndefined(texts::Caption::TargetFile));
    QCOMPARE(shown[1].title, QStringLiteral("Zieldatei"));
    QVERIFY2(shown[2].text.startsWith(refusal), qPrintable(shown[2].text));
    QCOMPARE(shown[2].style, MessageStyle::OkCritical);
    QCOMPARE(shown[2].title, QStringLiteral("Zeltra"));
    QCOMPARE(f.Listing(), std::string("brief.txt"));
    QCOMPARE(f.StartCaption(), ENCRYPT);
}

// A wrong key is refused before the target is touched: a file already there
// under the target name stays as it was.
void TestStartAction::wrongKey()
{
    WindowFixture f;
    f.WriteEncrypted("brief.zlt", "Geheim.");
    f.Write("brief.txt", OLD_TARGET);
    f.Choose(Road::Dialog, f.Path("brief.zlt"));
    f.Field("Nummer")->setText(QStringLiteral("123456"));

    f.Click("Start");

    QCOMPARE(f.standIns.messages.shown.size(), 1);
    const RecordingMessageBoxes::Shown& shown = f.standIns.messages.shown.front();
    QCOMPARE(shown.text, WRONG_KEY);
    QCOMPARE(shown.style, MessageStyle::OkCritical);
    QCOMPARE(shown.title, QStringLiteral("Zeltra"));
    QCOMPARE(f.Read("brief.txt"), OLD_TARGET);
    QCOMPARE(f.Listing(), std::string("brief.txt brief.zlt"));
    QCOMPARE(f.StartCaption(), DECRYPT);
    QVERIFY(f.standIns.shell.opened.isEmpty());
}

// Every refusal of the transform is a modal message with a German text and
// the title "Zeltra". Nothing is lost: the source and a file already under
// the target name stay as they were, no partial target and no temporary
// file is left, and the caption is the one before.
void TestStartAction::refusals_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("contents"); // "-": no file, "/": a folder
    QTest::addColumn<QString>("target");   // "=": the source itself
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message"); // %S source, %T target

    const QString noTarget =
        QStringLiteral(" Es wurde keine Zieldatei angelegt; eine vorhandene Datei blieb unverändert.");
    const QString notZlt =
        QStringLiteral("Die Datei „%S“ ist keine gültige zlt-Datei. Entschlüsseln lassen sich nur Dateien, "
                       "die Zeltra verschlüsselt hat.");

    QTest::newRow("shorter than a header") << "kurz.zlt"
                                           << "txt100000"
                                           << "kurz.txt" << Step::None << 0 << 0 << notZlt;
    QTest::newRow("three bytes") << "drei.zlt"
                                 << "txt"
                                 << "drei.txt" << Step::None << 0 << 0 << notZlt;
    QTest::newRow("check field not digits") << "falsch.zlt"
                                            << "txtABCDEFGHIJ..."
                                            << "falsch.txt" << Step::None << 0 << 0 << notZlt;
    QTest::newRow("same file")
        << "brief.txt"
        << "Ein Brief."
        << "=" << Step::None << 0 << 0
        << "Quelldatei und Zieldatei sind dieselbe Datei: „%S“. Wählen Sie eine andere Zieldatei.";
    QTest::newRow("same file, other spelling")
        << "brief.txt"
        << "Ein Brief."
        << "./brief.txt" << Step::None << 0 << 0
        << "Quelldatei und Zieldatei sind dieselbe Datei: „%S“. Wählen Sie eine andere Zieldatei.";
    QTest::newRow("source gone")
        << "fehlt.txt"
        << "-"
        << "fehlt.zlt" << Step::None << 0 << 0
        << "Die Quelldatei „%S“ wurde nicht gefunden, weil es die Datei oder einen Ordner ihres Pfades nicht gibt. "
           "Prüfen Sie Namen und Ordner der Datei.";
    QTest::newRow("source is a folder")
        << "ordner.txt"
        << "/"
        << "ordner.zlt" << Step::None << 0 << 0
        << "Die Quelldatei „%S“ ist keine gewöhnliche Datei, weil sie ein Ordner ist. Wählen Sie eine Datei, keinen "
           "Ordner und kein Gerät.";
    QTest::newRow("target folder missing") << "brief.txt"
                                           << "Ein Brief."
                                           << "fehlt/brief.zlt" << Step::None << 0 << 0
                                           << "Die Zieldatei „%T“ kann nicht angelegt werden, weil es die Datei oder "
                                              "einen Ordner ihres Pfades nicht gibt. "
                                              "Prüfen Sie, ob es den Ordner gibt und ob Sie darin schreiben dürfen.";
    QTest::newRow("source unreadable")
        << "brief.txt"
        << "Ein Brief."
        << "brief.zlt" << Step::OpenSource << 1 << EACCES
        << "Die Quelldatei „%S“ kann nicht gelesen werden, weil der Zugriff verweigert wurde.";
    QTest::newRow("read fails")
        << "brief.txt"
        << "Ein Brief."
        << "brief.zlt" << Step::Read << 1 << EIO
        << "Die Quelldatei „%S“ kann nicht gelesen werden, weil beim Lesen oder Schreiben des Datenträgers ein "
           "Fehler auftrat.";
    QTest::newRow("target not writable")
        << "brief.txt"
        << "Ein Brief."
        << "brief.zlt" << Step::CreateTemporary << 1 << EACCES
        << "Die Zieldatei „%T“ kann nicht angelegt werden, weil der Zugriff verweigert wurde. Prüfen Sie, ob es "
           "den Ordner gibt und ob Sie darin schreiben dürfen.";
    QTest::newRow("disk full at the header")
        << "brief.txt"
        << "Ein Brief."
        << "brief.zlt" << Step::Write << 1 << ENOSPC
        << "Die Zieldatei „%T“ konnte nicht vollständig geschrieben werden, weil auf dem Datenträger kein Platz mehr "
           "ist." +
               noTarget;
    QTest::newRow("disk full in the payload")
        << "brief.txt"
        << "Ein Brief."
        << "brief.zlt" << Step::Write << 2 << ENOSPC
        << "Die Zieldatei „%T“ konnte nicht vollständig geschrieben werden, weil auf dem Datenträger kein Platz mehr "
           "ist." +
               noTarget;
    QTest::newRow("closing fails") << "brief.txt"
                                   << "Ein Brief."
                                   << "brief.zlt" << Step::CloseWritten << 1 << EIO
                                   << "Die Zieldatei „%T“ konnte nicht vollständig geschrieben werden, weil beim "
                                      "Lesen oder Schreiben des Datenträgers ein Fehler auftrat." +
                                          noTarget;
    QTest::newRow("moving into place fails")
        << "brief.txt"
        << "Ein Brief."
        << "brief.zlt" << Step::Rename << 1 << EXDEV
        << "Die Zieldatei „%T“ konnte nicht gespeichert werden, weil Quelle und Ziel auf verschiedenen "
           "Datenträgern liegen." +
               noTarget;
}

void TestStartAction::refusals()
{
    QFETCH(QString, source);
    QFETCH(QString, contents);
    QFETCH(QString, target);
    QFETCH(Step, step);
    QFETCH(int, nth);
    QFETCH(int, error);
    QFETCH(QString, message);

    FailingFileSystem files(step, nth, error);
    WindowFixture f(files);
    if (contents == QLatin1String("/")) {
        QVERIFY(QDir().mkdir(f.Path(source)));
    } else if (contents != QLatin1String("-")) {
        f.Write(source, contents.toStdString());
    }
    const bool sameFile = target == QLatin1String("=");
    const QString targetPath = sameFile ? f.Path(source) : f.Path(target);
    const bool oldTarget = !sameFile && !target.contains(u'/');
    if (oldTarget) {
        f.Write(target, OLD_TARGET);
        // Ja to replacing it, so that the failing step is reached.
        f.standIns.messages.answers.enqueue(Answer::Yes);
    }
    f.Field("QuellDatei")->setText(f.Path(source));
    f.Field("ZielDatei")->setText(targetPath);
    f.Button("Start")->setText(source.endsWith(QLatin1String("zlt")) ? DECRYPT : ENCRYPT);
    const QString caption = f.StartCaption();
    const std::string listing = f.Listing();

    f.Click("Start");

    QCOMPARE(files.fired(), step != Step::None);
    QCOMPARE(f.standIns.messages.shown.size(), 1);
    const RecordingMessageBoxes::Shown& shown = f.standIns.messages.shown.front();
    QCOMPARE(shown.text, QString(message).replace("%S", f.Path(source)).replace("%T", targetPath));
    QCOMPARE(shown.style, MessageStyle::OkCritical);
    QCOMPARE(shown.title, QStringLiteral("Zeltra"));
    QCOMPARE(f.Listing(), listing);
    if (oldTarget) {
        QCOMPARE(f.Read(target), OLD_TARGET);
    }
    if (contents != QLatin1String("-") && contents != QLatin1String("/")) {
        QCOMPARE(f.Read(source), contents.toStdString());
    }
    QCOMPARE(f.StartCaption(), caption);
    QVERIFY(f.standIns.shell.opened.isEmpty());
}

// FAT, exFAT and NTFS refuse some characters in names, which Linux reports
// as a missing file or an invalid argument although the folder is there:
// the message says that the medium refuses the name and that another one
// helps, and nothing is left behind.
void TestStartAction::aNameTheMediumRefuses_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("character");

    QTest::newRow("colon, invalid argument") << "12:30.zlt" << EINVAL << "das Zeichen „:“";
    QTest::newRow("question mark, missing file") << "was?.zlt" << ENOENT << "das Zeichen „?“";
    QTest::newRow("straight quotation mark") << "\"brief\".zlt" << ENOENT << "das gerade Anführungszeichen";
}

void TestStartAction::aNameTheMediumRefuses()
{
    QFETCH(QString, target);
    QFETCH(int, error);
    QFETCH(QString, character);
    FailingFileSystem files(Step::Rename, 1, error);
    WindowFixture f(files);
    f.Write("brief.txt", "Ein Brief.");
    QVERIFY(QDir().mkdir(f.Path("usb")));
    const QString targetPath = f.Path("usb/" + target);
    f.Field("QuellDatei")->setText(f.Path("brief.txt"));
    f.Field("ZielDatei")->setText(targetPath);

    f.Click("Start");

    QVERIFY(files.fired());
    QCOMPARE(f.standIns.messages.shown.size(), 1);
    const RecordingMessageBoxes::Shown& shown = f.standIns.messages.shown.front();
    QCOMPARE(shown.text, QStringLiteral("Die Zieldatei „%1“ kann auf diesem Datenträger nicht angelegt werden: Sein "
                                        "Dateisystem erlaubt %2 in Dateinamen nicht. Wählen Sie einen anderen Namen "
                                        "für die Zieldatei.")
                             .arg(targetPath, character));
    QCOMPARE(shown.style, MessageStyle::OkCritical);
    QCOMPARE(shown.title, QStringLiteral("Zeltra"));
    QCOMPARE(f.Listing(), std::string("brief.txt usb"));
    QVERIFY(QDir(f.Path("usb")).isEmpty());
    QCOMPARE(f.StartCaption(), ENCRYPT);
}

// The result is handed to the desktop only after a decryption with
// "Programm starten" ticked.
void TestStartAction::openingAfterwards_data()
{
    QTest::addColumn<bool>("decrypt");
    QTest::addColumn<bool>("starten");
    QTest::addColumn<bool>("opened");

    QTest::newRow("decryption, ticked") << true << true << true;
    QTest::newRow("decryption, not ticked") << true << false << false;
    QTest::newRow("encryption, ticked") << false << true << false;
    QTest::newRow("encryption, not ticked") << false << false << false;
}

void TestStartAction::openingAfterwards()
{
    QFETCH(bool, decrypt);
    QFETCH(bool, starten);
    QFETCH(bool, opened);
    WindowFixture f;
    f.WriteEncrypted("brief.zlt", "Geheim.");
    f.Write("notiz.txt", "Eine Notiz.");
    f.Choose(Road::Dialog, f.Path(decrypt ? "brief.zlt" : "notiz.txt"));
    if (f.Check("Starten")->isChecked() != starten) {
        f.Click("Starten");
    }

    f.Click("Start");

    QVERIFY(f.standIns.messages.shown.isEmpty());
    const QString target = f.Path(decrypt ? "brief.txt" : "notiz.zlt");
    QVERIFY(f.Exists(decrypt ? "brief.txt" : "notiz.zlt"));
    QCOMPARE(f.standIns.shell.opened, opened ? QStringList{target} : QStringList{});
}

// A file the desktop cannot open (no program for it, or its opener failed):
// a message names it, at once or whenever the desktop reports it, and the
// decrypted file stays.
void TestStartAction::failedOpeningIsSaid_data()
{
    QTest::addColumn<bool>("atOnce");
    QTest::newRow("reported at once") << true;
    QTest::newRow("reported later") << false;
}

void TestStartAction::failedOpeningIsSaid()
{
    QFETCH(bool, atOnce);
    WindowFixture f;
    f.standIns.shell.failAtOnce = atOnce;
    f.WriteEncrypted("brief.zlt", "Geheim.", "brief.xyz");
    f.Choose(Road::Dialog, f.Path("brief.zlt"));

    f.Click("Start");
    QCOMPARE(f.standIns.shell.opened, QStringList{f.Path("brief.xyz")});
    if (!atOnce) {
        QVERIFY(f.standIns.messages.shown.isEmpty());
        f.standIns.shell.Fail(0);
    }

    QCOMPARE(f.standIns.messages.shown.size(), 1);
    const auto& shown = f.standIns.messages.shown.front();
    QCOMPARE(shown.text, QStringLiteral("Die Datei „%1“ ist entschlüsselt, ließ sich aber nicht öffnen: Ihr ist kein "
                                        "Programm zugeordnet, oder das Programm konnte nicht gestartet werden.")
                             .arg(f.Path("brief.xyz")));
    QCOMPARE(shown.title, QStringLiteral("Zeltra"));
    QCOMPARE(f.Read("brief.xyz"), std::string("Geheim."));
    QCOMPARE(f.StartCaption(), DECRYPT);
}

// The desktop may answer after the window has gone; nobody is told then.
void TestStartAction::failedOpeningAfterTheWindowIsGone()
{
    WindowFixture f;
    f.WriteEncrypted("brief.zlt", "Geheim.");
    f.Choose(Road::Dialog, f.Path("brief.zlt"));
    f.Click("Start");
    QCOMPARE(f.standIns.shell.opened.size(), 1);

    f.Open(); // a fresh window replaces the one that asked
    f.standIns.shell.Fail(0);

    QVERIFY(f.standIns.messages.shown.isEmpty());
}

// The first turn to the toolkit comes only after the first chunks, so the
// caption must be on the screen before the transform starts, not after.
void TestStartAction::runningCaptionIsShown()
{
    WatchingFileSystem files;
    WindowFixture f(files);
    f.Write("brief.txt", PatternBytes(100000));
    f.Choose(Road::Dialog, f.Path("brief.txt"));
    PaintedCaptions painted(f.Button("Start"));
    QStringList seenWhileReading;
    QStringList paintedBeforeReading;
    files.onRead = [&] {
        seenWhileReading << f.StartCaption();
        if (paintedBeforeReading.isEmpty()) {
            paintedBeforeReading = painted.captions;
        }
    };

    f.Click("Start");

    QVERIFY(!seenWhileReading.isEmpty());
    QCOMPARE(seenWhileReading.first(), RUNNING);
    for (const QString& caption : seenWhileReading) {
        QVERIFY2(caption.startsWith(RUNNING.chopped(3)), qPrintable(caption));
    }
    QVERIFY2(paintedBeforeReading.contains(RUNNING), qPrintable(paintedBeforeReading.join(u'|')));
    QCOMPARE(f.StartCaption(), ENCRYPT);
    QVERIFY(f.Exists("brief.zlt"));
}

// The format defines the check value for key texts of up to 32767
// characters. The key text field keeps whatever is typed or pasted, so the
// longest key text encrypts and decrypts, and a longer one reaches Start
// whole and is refused there, with nothing written.
void TestStartAction::longestKeyText()
{
    WindowFixture f;
    f.Write("brief.txt", "Ein Brief.");
    f.Field("Kennwort")->setText(QString(32767, u'ä'));
    f.Choose(Road::Dialog, f.Path("brief.txt"));
    f.Click("Start");
    std::filesystem::remove(f.Native("brief.txt"));
    f.Choose(Road::Dialog, f.Path("brief.zlt"));
    f.Click("Start");

    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.Read("brief.txt"), std::string("Ein Brief."));
}

void TestStartAction::tooLongKeyTextIsRefused_data()
{
    QTest::addColumn<bool>("pasted");
    QTest::newRow("pasted") << true;
    QTest::newRow("set") << false;
}

void TestStartAction::tooLongKeyTextIsRefused()
{
    QFETCH(bool, pasted);
    WindowFixture f;
    f.Write("brief.txt", "Ein Brief.");
    f.Choose(Road::Dialog, f.Path("brief.txt"));
    const QString keyText = QString(40000, u'K');
    QLineEdit* field = f.Field("Kennwort");
    if (pasted) {
        QGuiApplication::clipboard()->setText(keyText);
        field->selectAll();
        field->paste();
    } else {
        field->setText(keyText);
    }
    QCOMPARE(f.Text("Kennwort"), keyText);

    f.Click("Start");

    QCOMPARE(f.standIns.messages.shown.size(), 1);
    QCOMPARE(f.standIns.messages.shown.front().text,
             QStringLiteral("Der Schlüssel ist zu lang: Er darf höchstens 32\u202F767 Zeichen haben."));
    QCOMPARE(f.Listing(), std::string("brief.txt"));
    QCOMPARE(f.StartCaption(), ENCRYPT);
}

// A key text or rotor letters with a character the code page lacks would
// become "?" ("ключ" and "тест", "Ж" and "Я" gave the same key). Start
// refuses them with a message naming the character, in either direction,
// unless the rotor letters are masked, and writes nothing.
void TestStartAction::keySettingOutsideTheCodePage_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("decrypt");
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QString>("refusal");

    const QString keyText = QStringLiteral("Der Schlüssel enthält das Zeichen %1, das Zeltra nicht verwenden kann.");
    const QString rotors =
        QStringLiteral("Die Walzenstellung enthält das Zeichen %1, das Zeltra nicht verwenden kann.");
    QTest::newRow("key text, encrypt, Cyrillic")
        << "Kennwort" << QStringLiteral("ключ") << false << false << keyText.arg("„к“ (U+043A)");
    QTest::newRow("key text, decrypt, Cyrillic")
        << "Kennwort" << QStringLiteral("тест") << true << false << keyText.arg("„т“ (U+0442)");
    QTest::newRow("key text, one Greek letter among Latin ones")
        << "Kennwort" << QStringLiteral("Schlüssel Ω") << false << false << keyText.arg("„Ω“ (U+03A9)");
    QTest::newRow("rotor letters, encrypt, Ж")
        << "Walze" << QStringLiteral("ЖBCDEF") << false << false << rotors.arg("„Ж“ (U+0416)");
    QTest::newRow("rotor letters, decrypt, я")
        << "Walze" << QStringLiteral("abcdeя") << true << false << rotors.arg("„я“ (U+044F)");
    QTest::newRow("rotor letters, masked")
        << "Walze" << QStringLiteral("ЖBCDEF") << false << true
        << QStringLiteral("Die Walzenstellung enthält ein Zeichen, das Zeltra nicht verwenden kann.");
}

void TestStartAction::keySettingOutsideTheCodePage()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, decrypt);
    QFETCH(bool, masked);
    QFETCH(QString, refusal);
    WindowFixture f;
    f.Write("brief.txt", "Ein Brief.");
    f.WriteEncrypted("alt.zlt", "Geheim.", "alt.txt");
    f.Choose(Road::Dialog, f.Path(decrypt ? "alt.zlt" : "brief.txt"));
    if (masked) {
        f.Click("Anzeigen");
    }
    f.Field(qPrintable(field))->setText(text);
    const std::string before = f.Listing();

    f.Click("Start");

    QCOMPARE(f.standIns.messages.shown.size(), 1);
    const RecordingMessageBoxes::Shown& shown = f.standIns.messages.shown.first();
    QVERIFY2(shown.text.startsWith(refusal), qPrintable(shown.text));
    QVERIFY2(shown.text.contains(QStringLiteral("Windows-1252")), qPrintable(shown.text));
    QCOMPARE(shown.style, MessageStyle::OkCritical);
    QCOMPARE(shown.title, QStringLiteral("Zeltra"));
    QCOMPARE(f.Listing(), before);
    QCOMPARE(f.Read("brief.txt"), std::string("Ein Brief."));
    QCOMPARE(f.StartCaption(), decrypt ? DECRYPT : ENCRYPT);
}

// A name in a message shows its controls and the characters that reorder
// or hide text escaped, as zeltra-cli shows them: "rechnung<RLO>gpj.exe"
// would read as "rechnungexe.jpg". Three messages name a file: a refusal of
// the transform, the question before a file is replaced, and a decrypted
// file the desktop could not open.
void TestStartAction::namesInMessagesAreEscaped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("direction override") << QStringLiteral("rechnung\u202Egpj.exe")
                                        << QStringLiteral("rechnung\\u{202e}gpj.exe");
    QTest::newRow("isolate, zero width, C1 control, line end")
        << QStringLiteral("a\u2067b\u200Bc\u009B2J\nd.txt")
        << QStringLiteral("a\\u{2067}b\\u{200b}c\\xc2\\x9b2J\\x0ad.txt");
}

void TestStartAction::namesInMessagesAreEscaped()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    WindowFixture f;
    f.standIns.shell.failAtOnce = true;
    f.WriteEncrypted("brief.zlt", "Geheim.", "brief.txt");
    f.Write(name, "Alt");
    f.Choose(Road::Dialog, f.Path("brief.zlt"));
    f.Field("ZielDatei")->setText(f.Path(name));
    f.standIns.messages.answers.enqueue(Answer::Yes);
    f.Click("Start");
    f.Field("QuellDatei")->setText(f.Path(QStringLiteral("fehlt") + name));
    f.Click("Start");

    QCOMPARE(f.Read(name), std::string("Geheim."));
    QCOMPARE(f.standIns.messages.asked.size(), 1);
    QCOMPARE(f.standIns.messages.shown.size(), 2);
    const QStringList texts = {f.standIns.messages.asked[0].text, f.standIns.messages.shown[0].text,
                               f.standIns.messages.shown[1].text};
    const QStringList names = {shown, shown, QStringLiteral("fehlt") + shown};
    for (int i = 0; i < texts.size(); ++i) {
        QVERIFY2(texts[i].contains(f.Path(names[i])), qPrintable(texts[i]));
        QVERIFY2(!texts[i].contains(name), qPrintable(texts[i]));
    }
}

QTEST_MAIN(TestStartAction)
#include "test_start_action.moc"
