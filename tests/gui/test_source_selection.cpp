// SPDX-License-Identifier: GPL-3.0-or-later
// Source and target selection in the main window: the command line at
// start-up, the open dialog, a drop onto the source field, the save dialog,
// and the source step that names the target and shows the direction.

#include <QAbstractButton>
#include <QCheckBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QtTest>

#include <memory>

#include "no_window_left.h"
#include "window_fixture.h"
#include "window_texts.h"

using namespace zeltra;
using namespace zeltra::test;

using Road = WindowFixture::Road;
Q_DECLARE_METATYPE(Road)

namespace {

const QChar NUL(0);

const QString ENCRYPT = texts::StartCaption(false);
const QString DECRYPT = texts::StartCaption(true);

QString Nuls(qsizetype count)
{
    return QString(count, NUL);
}

// The filter list as the dialog object builds it from slot pairs.
QString FilterList(const QStringList& texts)
{
    return texts.join(NUL) + Nuls(3);
}

} // namespace

class TestSourceSelection : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sourceStep_data();
    void sourceStep();
    void commandLine_data();
    void commandLine();
    void emptyCommandLineKeepsTheStart();
    void dialogRequests_data();
    void dialogRequests();
    void cancelledDialogsChangeNothing_data();
    void cancelledDialogsChangeNothing();
    void saveDialogReplacesTheTargetOnly();
    void plainAfterEncryptedKeepsAutoDelete();
    void typingASourceRunsNothing();
    void drops_data();
    void drops();
    void dropTakesThePathNeverTheFile();
    void otherFieldsRefuseDroppedFiles_data();
    void otherFieldsRefuseDroppedFiles();

private:
    std::unique_ptr<WindowFixture> f_;
};

void TestSourceSelection::init()
{
    f_ = std::make_unique<WindowFixture>();
}

void TestSourceSelection::cleanup()
{
    f_.reset();
    VerifyNoWindowLeft();
}

// Whichever road brings a source, the same step follows. Encrypted sources
// lend the target the extension field of their header, made safe; the
// target is cut at the first dot of the file name, never in a folder.
void TestSourceSelection::sourceStep_data()
{
    QTest::addColumn<Road>("road");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("contents"); // "-" for no file at all
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("autoDelete");

    const struct {
        const char* name;
        const char* source;
        const char* contents;
        const char* target;
        bool encrypted;
    } sources[] = {
        {"plain", "brief.txt", "Ein Brief.", "brief.zlt", false},
        {"encrypted", "brief.zlt", "txt1000006546", "brief.txt", true},
        {"dot in a folder name", "Mein.Ordner/brief.txt", "Ein Brief.", "Mein.Ordner/brief.zlt", false},
        {"several dots", "archiv.tar.gz", "Archiv", "archiv.zlt", false},
        {"no dot", "liesmich", "Lies mich.", "liesmich.zlt", false},
        {"hidden file", ".profile", "Profil", ".profile.zlt", false},
        {"capital ZLT is plain", "brief.ZLT", "Ein Brief.", "brief.zlt", false},
        {"zlt without a dot", "salzlt", "txt1000006546", "salzlt.txt", true},
        {"extension field leading out", "boese.zlt", "/..1000006546", "boese._..", true},
        {"extension field with a control", "steuer.zlt", "a\nb1000006546", "steuer.a_b", true},
        {"short encrypted file", "kurz.zlt", "tx", "kurz.tx_", true},
        {"missing encrypted file", "fehlt.zlt", "-", "fehlt.___", true},
    };
    const struct {
        const char* name;
        Road road;
        bool ticks;
    } roads[] = {
        {"dialog", Road::Dialog, true}, {"drop", Road::Drop, true}, {"command line", Road::CommandLine, false}};
    for (const auto& road : roads) {
        for (const auto& s : sources) {
            // A drop and a dialog bring existing files only.
            if (road.road != Road::CommandLine && QLatin1String(s.contents) == QLatin1String("-")) {
                continue;
            }
            QTest::addRow("%s, %s", road.name, s.name)
                << road.road << QString::fromUtf8(s.source) << QString::fromUtf8(s.contents)
                << QString::fromUtf8(s.target) << (s.encrypted ? DECRYPT : ENCRYPT) << (s.encrypted && road.ticks);
        }
    }
}

void TestSourceSelection::sourceStep()
{
    QFETCH(Road, road);
    QFETCH(QString, source);
    QFETCH(QString, contents);
    QFETCH(QString, target);
    QFETCH(QString, caption);
    QFETCH(bool, autoDelete);

    if (source.contains(u'/')) {
        QVERIFY(QDir().mkpath(f_->Path(source.section(u'/', 0, 0))));
    }
    if (contents != QLatin1String("-")) {
        f_->Write(source, contents.toStdString());
    }
    const std::string listing = f_->Listing();

    f_->Choose(road, f_->Path(source));

    QCOMPARE(f_->Text("QuellDatei"), f_->Path(source));
    QCOMPARE(f_->Text("ZielDatei"), f_->Path(target));
    QCOMPARE(f_->StartCaption(), caption);
    QCOMPARE(f_->AutoDelete(), autoDelete);
    // Choosing reads at most the header; it writes nothing and asks nothing.
    QCOMPARE(f_->Listing(), listing);
    QVERIFY(f_->standIns.messages.shown.isEmpty());
}

// The command line's arguments joined by one blank, every double quote
// removed, blanks kept.
void TestSourceSelection::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments"); // %1 stands for the folder
    QTest::addColumn<QString>("source");

    QTest::newRow("quoted path with a blank")
        << QStringList{"\"%1/Meine Dateien/brief.txt\""} << "%1/Meine Dateien/brief.txt";
    QTest::newRow("path with a blank, split by the shell")
        << QStringList{"%1/Meine", "Dateien/brief.txt"} << "%1/Meine Dateien/brief.txt";
    QTest::newRow("two quoted files make one path")
        << QStringList{"\"%1/a.txt\"", "\"%1/b.txt\""} << "%1/a.txt %1/b.txt";
    QTest::newRow("quotes inside") << QStringList{"%1/\"brief\".txt"} << "%1/brief.txt";
    QTest::newRow("umlauts") << QStringList{"%1/Grüße.txt"} << "%1/Grüße.txt";
}

void TestSourceSelection::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, source);
    const QString folder = f_->Path(QString()).chopped(1);
    for (QString& argument : arguments) {
        argument.replace(QLatin1String("%1"), folder);
    }
    source.replace(QLatin1String("%1"), folder);

    f_->Open(arguments);

    QCOMPARE(f_->Text("QuellDatei"), source);
    QCOMPARE(f_->StartCaption(), ENCRYPT);
    QVERIFY(f_->Text("ZielDatei").endsWith(QLatin1String(".zlt")));
    QVERIFY(f_->Text("ZielDatei").startsWith(folder));
}

void TestSourceSelection::emptyCommandLineKeepsTheStart()
{
    f_->Open({});
    QCOMPARE(f_->Text("QuellDatei"), QString());
    QCOMPARE(f_->Text("ZielDatei"), QString());
    QCOMPARE(f_->StartCaption(), ENCRYPT);
    QVERIFY(!f_->AutoDelete());
}

// Both dialogs as the window sets them up: title, default extension, the
// folder and name of the current field text, the flag word 6145 and the
// filters. A double-click on a field shows the dialog of its menu entry.
void TestSourceSelection::dialogRequests_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("fieldText");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("defaultExt");
    QTest::addColumn<QString>("initDir");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("filter");

    const QString openFilter = FilterList({"Text-Dateien", "*.txt", "Zeltra-Dateien", "*.zlt", "Word-Dateien", "*.doc",
                                           "Excel-Dateien", "*.xls", "Alle Dateien", "*.*"});
    const QString saveFilter = FilterList({"ZLT-Dateien", "*.zlt", "Alle Dateien", "*.*"});
    const QString openTitle = QStringLiteral("Zeltra - Quelldatei öffnen");
    const QString saveTitle = QStringLiteral("Zeltra - Zieldatei speichern");

    QTest::newRow("open, menu") << "QuellDatei"
                                << "/home/a/mein.ordner/brief.txt" << false << false << openTitle << "TXT"
                                << "/home/a/mein.ordner/"
                                << "brief.txt" << openFilter;
    QTest::newRow("open, double-click") << "QuellDatei"
                                        << "/home/a/brief.zlt" << true << false << openTitle << "TXT"
                                        << "/home/a/"
                                        << "brief.zlt" << openFilter;
    QTest::newRow("open, empty field") << "QuellDatei"
                                       << "" << false << false << openTitle << "TXT"
                                       << ""
                                       << "" << openFilter;
    QTest::newRow("open, bare name") << "QuellDatei"
                                     << "brief.txt" << false << false << openTitle << "TXT"
                                     << ""
                                     << "brief.txt" << openFilter;
    QTest::newRow("save, menu") << "ZielDatei"
                                << "/home/a/brief.zlt" << false << true << saveTitle << "zlt"
                                << "/home/a/"
                                << "brief.zlt" << saveFilter;
    QTest::newRow("save, double-click") << "ZielDatei"
                                        << "/home/a/brief.txt" << true << true << saveTitle << "zlt"
                                        << "/home/a/"
                                        << "brief.txt" << saveFilter;
    QTest::newRow("save, empty field") << "ZielDatei"
                                       << "" << false << true << saveTitle << "zlt"
                                       << ""
                                       << "" << saveFilter;
}

void TestSourceSelection::dialogRequests()
{
    QFETCH(QString, field);
    QFETCH(QString, fieldText);
    QFETCH(bool, doubleClick);
    QFETCH(bool, save);
    QFETCH(QString, title);
    QFETCH(QString, defaultExt);
    QFETCH(QString, initDir);
    QFETCH(QString, fileName);
    QFETCH(QString, filter);

    QLineEdit* box = f_->Field(field.toLatin1().constData());
    box->setText(fieldText);
    if (doubleClick) {
        // A person's double-click: press, release, double-click, release.
        const QPoint middle = box->rect().center();
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, middle);
        QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, middle);
        QTest::mouseDClick(box, Qt::LeftButton, Qt::NoModifier, middle);
        QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, middle);
    } else {
        f_->Trigger(save ? "DateiSpeichern" : "DateiOeffnen");
    }

    const QList<RecordingFileDialog::Call>& calls = f_->standIns.fileDialogs.calls;
    QCOMPARE(calls.size(), 1);
    const FileDialogRequest& request = calls.front().request;
    QCOMPARE(calls.front().kind, save ? RecordingFileDialog::Kind::Save : RecordingFileDialog::Kind::Open);
    QCOMPARE(request.lpstrTitle, title + NUL);
    QCOMPARE(request.lpstrDefExt, defaultExt + NUL);
    QCOMPARE(request.lpstrInitialDir, initDir + NUL);
    QCOMPARE(request.Flags, 6145);
    QCOMPARE(request.lpstrFilter, filter);
    QCOMPARE(request.nFilterIndex, 1U);
    QCOMPARE(request.lpstrFile, fileName + Nuls(512 - fileName.size()));
    // Modal to the main window.
    QCOMPARE(request.hwndOwner, static_cast<std::int32_t>(f_->window().winId()));
    QVERIFY(f_->standIns.messages.shown.isEmpty());
}

void TestSourceSelection::cancelledDialogsChangeNothing_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("open") << "DateiOeffnen";
    QTest::newRow("save") << "DateiSpeichern";
}

void TestSourceSelection::cancelledDialogsChangeNothing()
{
    QFETCH(QString, entry);
    f_->WriteEncrypted("brief.zlt", "Ein Brief.");
    f_->Choose(Road::Dialog, f_->Path("brief.zlt"));
    f_->Check("DateiLoeschen")->setChecked(false);

    f_->Trigger(entry.toLatin1().constData());

    QCOMPARE(f_->standIns.fileDialogs.calls.size(), 2);
    QCOMPARE(f_->Text("QuellDatei"), f_->Path("brief.zlt"));
    QCOMPARE(f_->Text("ZielDatei"), f_->Path("brief.txt"));
    QCOMPARE(f_->StartCaption(), DECRYPT);
    QVERIFY(!f_->AutoDelete());
}

void TestSourceSelection::saveDialogReplacesTheTargetOnly()
{
    f_->Write("brief.txt", "Ein Brief.");
    f_->Choose(Road::Dialog, f_->Path("brief.txt"));
    f_->standIns.fileDialogs.ChooseNext(f_->Path("anders.zlt"));

    f_->Trigger("DateiSpeichern");

    QCOMPARE(f_->Text("ZielDatei"), f_->Path("anders.zlt"));
    QCOMPARE(f_->Text("QuellDatei"), f_->Path("brief.txt"));
    QCOMPARE(f_->StartCaption(), ENCRYPT);
    QVERIFY(!f_->AutoDelete());
}

void TestSourceSelection::plainAfterEncryptedKeepsAutoDelete()
{
    f_->WriteEncrypted("brief.zlt", "Ein Brief.");
    f_->Write("notiz.txt", "Eine Notiz.");
    f_->Choose(Road::Dialog, f_->Path("brief.zlt"));
    QVERIFY(f_->AutoDelete());

    f_->Choose(Road::Drop, f_->Path("notiz.txt"));

    QCOMPARE(f_->StartCaption(), ENCRYPT);
    QCOMPARE(f_->Text("ZielDatei"), f_->Path("notiz.zlt"));
    QVERIFY(f_->AutoDelete());
}

void TestSourceSelection::typingASourceRunsNothing()
{
    f_->Write("brief.txt", "Ein Brief.");
    f_->Choose(Road::Dialog, f_->Path("brief.txt"));
    QLineEdit* source = f_->Field("QuellDatei");
    source->clear();
    source->setFocus();
    QTest::keyClicks(source, f_->Path("daten.zlt"));

    QCOMPARE(f_->Text("ZielDatei"), f_->Path("brief.zlt"));
    QCOMPARE(f_->StartCaption(), ENCRYPT);
}

// Only a list of local files is taken, and of it the first file; anything
// else is refused while it is dragged and inserts no text.
void TestSourceSelection::drops_data()
{
    QTest::addColumn<QStringList>("urls"); // names in the folder, or full URLs
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("source");

    QTest::newRow("three files") << QStringList{"brief.zlt", "notiz.txt", "liesmich"} << QString() << true
                                 << "brief.zlt";
    QTest::newRow("one file") << QStringList{"notiz.txt"} << QString() << true << "notiz.txt";
    QTest::newRow("files with their text") << QStringList{"notiz.txt"} << "file:///irgendwo" << true << "notiz.txt";
    QTest::newRow("a web address first") << QStringList{"https://example.org/brief.txt", "notiz.txt"} << QString()
                                         << true << "notiz.txt";
    QTest::newRow("text only") << QStringList{} << "/etc/passwd" << false << "";
    QTest::newRow("web addresses only") << QStringList{"https://example.org/brief.txt"} << "https://example.org"
                                        << false << "";
}

void TestSourceSelection::drops()
{
    QFETCH(QStringList, urls);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, source);
    f_->WriteEncrypted("brief.zlt", "Ein Brief.");
    f_->Write("notiz.txt", "Eine Notiz.");
    f_->Write("liesmich", "Lies mich.");
    QMimeData data;
    QList<QUrl> list;
    for (const QString& url : urls) {
        list << (url.contains(u':') ? QUrl(url) : QUrl::fromLocalFile(f_->Path(url)));
    }
    if (!list.isEmpty()) {
        data.setUrls(list);
    }
    if (!text.isEmpty()) {
        data.setText(text);
    }

    QCOMPARE(f_->DropOnSource(data), accepted);

    QCOMPARE(f_->Text("QuellDatei"), source.isEmpty() ? QString() : f_->Path(source));
    QCOMPARE(f_->Text("ZielDatei").isEmpty(), source.isEmpty());
    QCOMPARE(f_->AutoDelete(), source == QLatin1String("brief.zlt"));
}

// A source told that its file moved could delete it; the drop is a link
// where the source allows one, else a copy, and never a move.
void TestSourceSelection::dropTakesThePathNeverTheFile()
{
    f_->Write("notiz.txt", "Eine Notiz.");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(f_->Path("notiz.txt"))});
    QLineEdit* field = f_->Field("QuellDatei");
    const struct {
        Qt::DropActions possible;
        Qt::DropAction taken;
    } cases[] = {
        {Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, Qt::LinkAction},
        {Qt::MoveAction | Qt::CopyAction, Qt::CopyAction},
        {Qt::MoveAction, Qt::IgnoreAction},
    };
    for (const auto& c : cases) {
        field->clear();
        QDragEnterEvent enter(QPoint(5, 5), c.possible, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        QDropEvent drop(QPointF(5, 5), c.possible, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &drop);
        const bool taken = c.taken != Qt::IgnoreAction;
        QCOMPARE(enter.isAccepted(), taken);
        QCOMPARE(drop.isAccepted(), taken);
        if (taken) {
            QCOMPARE(enter.dropAction(), c.taken);
            QCOMPARE(drop.dropAction(), c.taken);
        }
        QCOMPARE(field->text(), taken ? f_->Path("notiz.txt") : QString());
    }
    QCOMPARE(f_->Read("notiz.txt"), std::string("Eine Notiz."));
}

// Only the source takes dropped files. The other text boxes refuse them
// while they are dragged over and insert nothing, also when the data comes
// with the file's address as text, as a file manager sends it; dropped
// plain text is still typed into an entry field.
void TestSourceSelection::otherFieldsRefuseDroppedFiles_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("files");
    for (const char* field : {"ZielDatei", "Walze", "Nummer", "Kennwort"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, files").arg(field))) << field << true;
    }
    QTest::newRow("Kennwort, plain text") << "Kennwort" << false;
}

void TestSourceSelection::otherFieldsRefuseDroppedFiles()
{
    QFETCH(QString, field);
    QFETCH(bool, files);
    f_->Write("notiz.txt", "Eine Notiz.");
    QLineEdit* box = f_->Field(field.toLatin1().constData());
    box->clear();
    const QString address = QUrl::fromLocalFile(f_->Path("notiz.txt")).toString();
    QMimeData data;
    if (files) {
        data.setUrls({QUrl::fromLocalFile(f_->Path("notiz.txt"))});
    }
    data.setText(files ? address : QStringLiteral("Klartext"));
    const QPoint point = box->rect().center();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

    QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    QDragMoveEvent move(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    QDropEvent drop(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &drop);

    QCOMPARE(enter.isAccepted(), !files);
    QCOMPARE(drop.isAccepted(), !files);
    QCOMPARE(box->text(), files ? QString() : QStringLiteral("Klartext"));
    QVERIFY(f_->Text("QuellDatei").isEmpty());
    QCOMPARE(f_->Read("notiz.txt"), std::string("Eine Notiz."));
}

QTEST_MAIN(TestSourceSelection)
#include "test_source_selection.moc"
