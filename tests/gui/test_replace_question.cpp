// SPDX-License-Identifier: GPL-3.0-or-later
// Start and a file that already exists under the target name: the question
// "Soll sie ersetzt werden?" comes after the key check and before anything
// is written; Nein (also Return and Escape) keeps the file byte for byte and
// creates nothing, Ja replaces it. A file this run wrote, unchanged since,
// is replaced again without asking.

#include <QLineEdit>
#include <QtTest>

#include <sys/stat.h>

#include "comes_back.h"
#include "no_window_left.h"
#include "transform_messages.h"
#include "window_fixture.h"
#include "window_texts.h"

using namespace zeltra;
using namespace zeltra::test;

using Road = WindowFixture::Road;

namespace {

const QString WRONG_KEY = QString::fromStdString(DescribeError({TransformError::WrongKey, 0}, {}, {}));
// The question before a file (%1) is replaced by the decrypted zlt file
// (%2), or by the encrypted source (%2).
constexpr const char* REPLACE_BY_DECRYPTED = "Die Datei „%1“ existiert bereits. Soll sie durch die entschlüsselte "
                                             "Fassung der zlt-Datei „%2“ ersetzt werden?";
constexpr const char* REPLACE_BY_ENCRYPTED = "Die Datei „%1“ existiert bereits. Soll sie durch die verschlüsselte "
                                             "Fassung von „%2“ ersetzt werden?";
const std::string EDITED = "Der Brief, seither bearbeitet.";
const std::string OLDER = "Der Brief, wie er damals war.";

enum class Reply { Ja, Nein, Return, Escape };

void Prepare(RecordingMessageBoxes& messages, Reply reply)
{
    switch (reply) {
    case Reply::Ja: messages.answers.enqueue(Answer::Yes); break;
    case Reply::Nein: messages.answers.enqueue(Answer::No); break;
    case Reply::Return: break;
    case Reply::Escape: messages.escapeUnanswered = true; break;
    }
}

// The inode of a file: a replaced file gets a new one.
std::uintmax_t InodeOf(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

} // namespace

Q_DECLARE_METATYPE(Reply)

class TestReplaceQuestion : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { VerifyNoWindowLeft(); }
    void existingFile_data();
    void existingFile();
    void newFileAsksNothing();
    void wrongKeyAsksNothing();
    void ownUnchangedResultAsksNothing();
    void ownResultChangedSinceAsksAgain();
    void swappedKeyTextPassesTheCheck();
    void handlersWaitWhileTheQuestionIsOpen();
};

// A file the window did not write, under the target name of a decryption or
// an encryption.
void TestReplaceQuestion::existingFile_data()
{
    QTest::addColumn<bool>("decrypt");
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("decryption, Ja") << true << Reply::Ja << true;
    QTest::newRow("decryption, Nein") << true << Reply::Nein << false;
    QTest::newRow("decryption, Return") << true << Reply::Return << false;
    QTest::newRow("decryption, Escape") << true << Reply::Escape << false;
    QTest::newRow("encryption, Ja") << false << Reply::Ja << true;
    QTest::newRow("encryption, Nein") << false << Reply::Nein << false;
}

void TestReplaceQuestion::existingFile()
{
    QFETCH(bool, decrypt);
    QFETCH(Reply, reply);
    QFETCH(bool, replaced);
    WindowFixture f;
    // decryption: brief.zlt over an edited brief.txt; encryption: a second
    // bericht.*.txt over the bericht.zlt of the first.
    const QString source = decrypt ? "brief.zlt" : "bericht.2024.txt";
    const QString target = decrypt ? "brief.txt" : "bericht.zlt";
    if (decrypt) {
        f.WriteEncrypted("brief.zlt", OLDER);
        f.Write("brief.txt", EDITED);
    } else {
        f.Write("bericht.2024.txt", "2024");
        f.WriteEncrypted("bericht.zlt", "2023", "bericht.2023.txt");
    }
    const std::string before = f.Read(target);
    const std::string listing = f.Listing();
    f.Choose(Road::Dialog, f.Path(source));
    QCOMPARE(f.Text("ZielDatei"), f.Path(target));
    Prepare(f.standIns.messages, reply);

    f.Click("Start");

    QCOMPARE(f.standIns.messages.asked.size(), 1);
    const RecordingMessageBoxes::Asked& asked = f.standIns.messages.asked.front();
    const char* question = decrypt ? REPLACE_BY_DECRYPTED : REPLACE_BY_ENCRYPTED;
    QCOMPARE(asked.text, QString::fromUtf8(question).arg(f.Path(target), f.Path(source)));
    QCOMPARE(asked.buttons, QuestionButtons::YesNo);
    QCOMPARE(asked.defaultAnswer, Answer::No);
    QCOMPARE(asked.escapeAnswer, Answer::No);
    QCOMPARE(asked.title, QStringLiteral("Zeltra"));
    // An encryption that replaced says afterwards that bericht.2024.txt
    // comes back as bericht.txt; nothing else is shown.
    QStringList shown;
    for (const RecordingMessageBoxes::Shown& message : f.standIns.messages.shown) {
        shown << message.text;
    }
    const QString comesBack =
        QString::fromStdString(ComesBackNote(f.Native(source), f.Native(target), "txt").value_or(""));
    QCOMPARE(shown, !decrypt && replaced ? QStringList{comesBack} : QStringList{});
    QCOMPARE(f.Listing(), listing);
    QCOMPARE(f.StartCaption(), texts::StartCaption(decrypt));
    if (replaced) {
        QVERIFY(f.Read(target) != before);
        if (decrypt) {
            QCOMPARE(f.Read(target), OLDER);
        }
    } else {
        QCOMPARE(f.Read(target), before);
        QVERIFY(f.standIns.shell.opened.isEmpty());
    }
}

void TestReplaceQuestion::newFileAsksNothing()
{
    WindowFixture f;
    f.WriteEncrypted("brief.zlt", OLDER);
    f.Choose(Road::Drop, f.Path("brief.zlt"));

    f.Click("Start");

    QVERIFY(f.standIns.messages.asked.isEmpty());
    QCOMPARE(f.Read("brief.txt"), OLDER);
}

// The key is checked first: a wrong key gives its message and no question.
void TestReplaceQuestion::wrongKeyAsksNothing()
{
    WindowFixture f;
    f.WriteEncrypted("brief.zlt", OLDER);
    f.Write("brief.txt", EDITED);
    f.Choose(Road::Dialog, f.Path("brief.zlt"));
    f.Field("Nummer")->setText(QStringLiteral("123456"));

    f.Click("Start");

    QVERIFY(f.standIns.messages.asked.isEmpty());
    QCOMPARE(f.standIns.messages.shown.size(), 1);
    QCOMPARE(f.standIns.messages.shown.front().text, WRONG_KEY);
    QCOMPARE(f.Read("brief.txt"), EDITED);
    QCOMPARE(f.Listing(), std::string("brief.txt brief.zlt"));
}

// Decrypting the same file twice in a row, or encrypting it twice, replaces
// the window's own result without a question.
void TestReplaceQuestion::ownUnchangedResultAsksNothing()
{
    WindowFixture f;
    f.WriteEncrypted("brief.zlt", OLDER);
    f.Choose(Road::Dialog, f.Path("brief.zlt"));
    f.Click("Start");
    const std::uintmax_t first = InodeOf(f.Native("brief.txt"));
    f.Click("Start");

    QVERIFY(f.standIns.messages.asked.isEmpty());
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QVERIFY(InodeOf(f.Native("brief.txt")) != first); // written anew
    QCOMPARE(f.Read("brief.txt"), OLDER);

    f.Write("notiz.txt", "Eine Notiz.");
    f.Choose(Road::Dialog, f.Path("notiz.txt"));
    f.Click("Start");
    f.Click("Start");
    QVERIFY(f.standIns.messages.asked.isEmpty());
    QCOMPARE(f.Listing(), std::string("brief.txt brief.zlt notiz.txt notiz.zlt"));
}

// Once the result was edited (or replaced by someone else) it is the
// person's file again.
void TestReplaceQuestion::ownResultChangedSinceAsksAgain()
{
    WindowFixture f;
    f.WriteEncrypted("brief.zlt", OLDER);
    f.Choose(Road::Dialog, f.Path("brief.zlt"));
    f.Click("Start");
    f.Write("brief.txt", EDITED);

    f.Click("Start");

    QCOMPARE(f.standIns.messages.asked.size(), 1);
    QCOMPARE(f.Read("brief.txt"), EDITED);
}

// The check value is a sum of character codes: the key text with two
// characters swapped passes it and would decrypt to wrong bytes without a
// message. The question is what keeps the edited file.
void TestReplaceQuestion::swappedKeyTextPassesTheCheck()
{
    WindowFixture f;
    f.Write("brief.txt", OLDER);
    f.Field("Kennwort")->setText(QStringLiteral("Zeltra"));
    f.Choose(Road::Dialog, f.Path("brief.txt"));
    f.Click("Start");
    f.Write("brief.txt", EDITED);
    f.Choose(Road::Dialog, f.Path("brief.zlt"));
    f.Field("Kennwort")->setText(QStringLiteral("eZltra"));

    f.Click("Start");

    QCOMPARE(f.standIns.messages.asked.size(), 1);
    QVERIFY(f.standIns.messages.shown.isEmpty()); // no wrong-key message
    QCOMPARE(f.Read("brief.txt"), EDITED);

    f.standIns.messages.answers.enqueue(Answer::Yes);
    f.Click("Start");

    QVERIFY(f.standIns.messages.shown.isEmpty());
    const std::string wrong = f.Read("brief.txt");
    QCOMPARE(wrong.size(), OLDER.size());
    QVERIFY(wrong != OLDER);
}

// The question opens before the run, with the key setting already read. What
// a timer, assistive technology or a second Start does while it is open
// changes neither the fields nor the run: one question, one run, the target
// written with the key setting the window still shows.
void TestReplaceQuestion::handlersWaitWhileTheQuestionIsOpen()
{
    WindowFixture f;
    f.Write("brief.txt", OLDER);
    f.Write("brief.zlt", EDITED);
    f.Choose(Road::Dialog, f.Path("brief.txt"));
    const QString walze = f.Text("Walze");
    const QString kennwort = f.Text("Kennwort");
    f.standIns.messages.answers.enqueue(Answer::Yes);
    f.standIns.messages.whileAsking = [&] {
        f.window().WalzenKode_Click();
        f.window().Generator_Click();
        f.window().Loeschen_Click();
        f.window().Start_Click();
        f.Field("Kennwort")->setText(QStringLiteral("anders"));
    };

    f.Click("Start");

    QCOMPARE(f.standIns.messages.asked.size(), 1);
    QVERIFY(f.standIns.messages.shown.isEmpty());
    QCOMPARE(f.Text("Walze"), walze);
    QCOMPARE(f.Text("Kennwort"), kennwort);
    f.standIns.messages.whileAsking = {};
    f.Write("zurueck.zlt", f.Read("brief.zlt"));
    f.Field("QuellDatei")->setText(f.Path("zurueck.zlt"));
    f.Field("ZielDatei")->setText(f.Path("zurueck.txt"));
    f.Click("Start");
    QCOMPARE(f.Read("zurueck.txt"), OLDER);
}

QTEST_MAIN(TestReplaceQuestion)
#include "test_replace_question.moc"
