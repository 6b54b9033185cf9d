// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls as designed: names, kinds, texts, positions,
// settings, fonts, colours, tab order, accessible names, menu and icon; the
// keyboard (Enter on buttons, the depth options as one tab stop, a visible
// focus mark) and what assistive technology is told.

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QtTest>

#include <limits>

#include "no_window_left.h"
#include "stand_ins.h"
#include "zeltra.h"

using namespace zeltra;
using namespace zeltra::test;

namespace {

const QColor RED(64, 0, 0);
const QColor YELLOW(255, 255, 0);

// Twips to pixels at 96 dots per inch.
QRect FromTwips(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

QString Caption(const QWidget* control)
{
    if (const auto* box = qobject_cast<const QLineEdit*>(control)) {
        return box->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
        return frame->title();
    }
    return QStringLiteral("<unbekannte Art>");
}

} // namespace

class TestZeltraForm : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void textBoxSettings_data();
    void textBoxSettings();
    void initialChoices();
    void tabOrder();
    void nummerHasTheFocusAtStart();
    void fonts_data();
    void fonts();
    void colours();
    void accessibleNames_data();
    void accessibleNames();
    void menu();
    void window();
    void icon();
    void controlsLieAboveLabelsAndFrame_data();
    void controlsLieAboveLabelsAndFrame();
    void captionsFitTheirLabels_data();
    void captionsFitTheirLabels();
    void enterPressesAFocusedButton_data();
    void enterPressesAFocusedButton();
    void tabLandsOnTheSelectedDepth();
    void focusMarkStandsOut_data();
    void focusMarkStandsOut();
    void depthOptionsBelongToTheirFrame();
    void checkBoxesAreNamedByTheirLabels_data();
    void checkBoxesAreNamedByTheirLabels();
    void lockedBoxesAreReadOnly_data();
    void lockedBoxesAreReadOnly();

private:
    void ShowActive();

    template <typename T = QWidget> T* Control(const char* name) const
    {
        return window_->findChild<T*>(QString::fromLatin1(name));
    }

    StandIns standIns_;
    std::unique_ptr<Zeltra> window_;
};

void TestZeltraForm::init()
{
    window_ = std::make_unique<Zeltra>(standIns_.platform(), QStringList());
}

void TestZeltraForm::cleanup()
{
    window_.reset();
    VerifyNoWindowLeft();
}

void TestZeltraForm::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption"); // "*" for a text generated at start-up
    QTest::addColumn<QRect>("place");

    struct Row {
        const char* name;
        const char* kind;
        const char* caption;
        QRect place;
    };
    const Row rows[] = {
        {"Nummer", "QLineEdit", "000000", FromTwips(3000, 1080, 1335, 285)},
        {"Walze", "QLineEdit", "RAVOLK", FromTwips(3000, 1440, 1335, 285)},
        {"Kennwort", "QLineEdit", "*", FromTwips(240, 2160, 6615, 285)},
        {"QuellDatei", "QLineEdit", "", FromTwips(240, 3960, 6615, 285)},
        {"ZielDatei", "QLineEdit", "", FromTwips(240, 4320, 6615, 285)},
        {"Beenden2", "QPushButton", "Ausschalten", FromTwips(5040, 240, 1815, 375)},
        {"WalzenKode", "QPushButton", "Neue Walzenstellung", FromTwips(5040, 720, 1815, 375)},
        {"GeneratorZlt", "QPushButton", "Generator Walze", FromTwips(5040, 1200, 1815, 375)},
        {"Generator", "QPushButton", "Generator Zeit", FromTwips(5040, 1680, 1815, 375)},
        {"Anzeigen", "QCheckBox", "", FromTwips(5040, 2880, 255, 255)},
        {"Starten", "QCheckBox", "", FromTwips(5040, 3240, 255, 255)},
        {"Option1", "QRadioButton", "16", FromTwips(360, 2760, 615, 495)},
        {"Option2", "QRadioButton", "32", FromTwips(960, 2760, 615, 495)},
        {"Option3", "QRadioButton", "64", FromTwips(1560, 2760, 615, 495)},
        {"Option4", "QRadioButton", "128", FromTwips(2160, 2760, 615, 495)},
        {"Start", "QPushButton", "Verschlüsselung Starten", FromTwips(240, 3480, 2655, 375)},
        {"Loeschen", "QPushButton", "Zieldatei löschen", FromTwips(5400, 3480, 1455, 375)},
        {"Walze3", "QLineEdit", "V", FromTwips(3000, 600, 255, 285)},
        {"Walze4", "QLineEdit", "O", FromTwips(3360, 600, 255, 285)},
        {"Walze5", "QLineEdit", "L", FromTwips(3720, 600, 255, 285)},
        {"Walze6", "QLineEdit", "K", FromTwips(4080, 600, 255, 285)},
        {"Walze1", "QLineEdit", "R", FromTwips(2280, 600, 255, 285)},
        {"Walze2", "QLineEdit", "A", FromTwips(2640, 600, 255, 285)},
        {"Schluesseltiefe", "QGroupBox", "Schlüsseltiefe", FromTwips(240, 2520, 2655, 855)},
        {"Label4", "QLabel", "Zeltra I", FromTwips(120, 120, 1935, 615)},
        {"Label5", "QLabel", "Version " ZELTRA_VERSION, FromTwips(4440, 4680, 2415, 255)},
        {"Label8", "QLabel", "Eingabe der Walzenstellung", FromTwips(240, 1440, 2775, 255)},
        {"WalzeNr1", "QLineEdit", "0", FromTwips(2280, 240, 255, 285)},
        {"WalzeNr2", "QLineEdit", "0", FromTwips(2640, 240, 255, 285)},
        {"WalzeNr3", "QLineEdit", "0", FromTwips(3000, 240, 255, 285)},
        {"WalzeNr4", "QLineEdit", "0", FromTwips(3360, 240, 255, 285)},
        {"WalzeNr5", "QLineEdit", "0", FromTwips(3720, 240, 255, 285)},
        {"WalzeNr6", "QLineEdit", "0", FromTwips(4080, 240, 255, 285)},
        {"Label6", "QLabel", "Eingabe der Walzennummern", FromTwips(240, 1080, 2775, 255)},
        {"Label9(0)", "QLabel", "Programm starten", FromTwips(3000, 3240, 1695, 255)},
        {"Label10", "QLabel", "Schlüssel", FromTwips(240, 1800, 2775, 255)},
        {"Label1", "QLabel", "Eingaben verbergen", FromTwips(3000, 2880, 1935, 255)},
        {"DateiLoeschen", "QCheckBox", "", FromTwips(5040, 3600, 255, 255)},
        {"Label9(1)", "QLabel", "Zieldatei auto löschen", FromTwips(3000, 3600, 2175, 255)},
    };
    for (const Row& row : rows) {
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << QString::fromLatin1(row.kind)
                                << QString::fromUtf8(row.caption) << row.place;
    }
}

void TestZeltraForm::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QRect, place);
    const QWidget* control = window_->findChild<QWidget*>(name);
    QVERIFY2(control != nullptr, qPrintable(name));
    QVERIFY2(control->inherits(kind.toLatin1()), control->metaObject()->className());
    // Every control lies directly on the client area.
    QCOMPARE(control->parentWidget(), window_->centralWidget());
    QCOMPARE(control->geometry(), place);
    if (caption != QLatin1String("*")) {
        QCOMPARE(Caption(control), caption);
    }
}

void TestZeltraForm::textBoxSettings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("locked");
    QTest::newRow("Nummer") << "Nummer" << 6 << false;
    QTest::newRow("Walze") << "Walze" << 6 << false;
    // The key text field cuts nothing; Start refuses what is too long.
    QTest::newRow("Kennwort") << "Kennwort" << std::numeric_limits<int>::max() << false;
    QTest::newRow("QuellDatei") << "QuellDatei" << 32767 << false;
    QTest::newRow("ZielDatei") << "ZielDatei" << 32767 << false;
    for (int i = 1; i <= 6; ++i) {
        const QString letter = QStringLiteral("Walze%1").arg(i);
        const QString digit = QStringLiteral("WalzeNr%1").arg(i);
        QTest::newRow(qPrintable(letter)) << letter << 1 << true;
        QTest::newRow(qPrintable(digit)) << digit << 1 << true;
    }
}

void TestZeltraForm::textBoxSettings()
{
    QFETCH(QString, name);
    QFETCH(int, maxLength);
    QFETCH(bool, locked);
    const auto* box = window_->findChild<QLineEdit*>(name);
    QVERIFY(box != nullptr);
    QCOMPARE(box->maxLength(), maxLength);
    QCOMPARE(box->isReadOnly(), locked);
    QCOMPARE(box->echoMode(), QLineEdit::Normal);
    QVERIFY(box->isEnabled());
}

void TestZeltraForm::initialChoices()
{
    QVERIFY(!Control<QCheckBox>("Anzeigen")->isChecked());
    QVERIFY(Control<QCheckBox>("Starten")->isChecked());
    QVERIFY(!Control<QCheckBox>("DateiLoeschen")->isChecked());
    QVERIFY(!Control<QRadioButton>("Option1")->isChecked());
    QVERIFY(!Control<QRadioButton>("Option2")->isChecked());
    QVERIFY(Control<QRadioButton>("Option3")->isChecked());
    QVERIFY(!Control<QRadioButton>("Option4")->isChecked());

    // The options form one exclusive group.
    Control<QRadioButton>("Option1")->click();
    QVERIFY(Control<QRadioButton>("Option1")->isChecked());
    QVERIFY(!Control<QRadioButton>("Option3")->isChecked());
}

// The focus chain of the controls that take the focus follows the table.
void TestZeltraForm::tabOrder()
{
    const QStringList expected = {
        "Nummer",    "Walze",    "Kennwort", "QuellDatei", "ZielDatei", "Beenden2",     "WalzenKode", "GeneratorZlt",
        "Generator", "Anzeigen", "Starten",  "Option1",    "Option2",   "Option3",      "Option4",    "Start",
        "Loeschen",  "Walze3",   "Walze4",   "Walze5",     "Walze6",    "Walze1",       "Walze2",     "WalzeNr1",
        "WalzeNr2",  "WalzeNr3", "WalzeNr4", "WalzeNr5",   "WalzeNr6",  "DateiLoeschen"};
    QStringList chain;
    const QWidget* first = Control("Nummer");
    const QWidget* w = first;
    do {
        if (w->focusPolicy() != Qt::NoFocus && w->parentWidget() == window_->centralWidget()) {
            chain << w->objectName();
        }
        w = w->nextInFocusChain();
    } while (w != first && chain.size() <= expected.size());
    QCOMPARE(chain, expected);
}

void TestZeltraForm::nummerHasTheFocusAtStart()
{
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QCOMPARE(QApplication::focusWidget(), Control("Nummer"));
}

void TestZeltraForm::fonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("Label4") << "Label4" << 18.0 << true << true;
    for (const char* label : {"Label8", "Label6", "Label9(0)", "Label10", "Label1", "Label9(1)"}) {
        QTest::newRow(label) << label << 9.75 << false << false;
    }
    QTest::newRow("Start") << "Start" << 8.25 << true << false;
    QTest::newRow("Walze1") << "Walze1" << 8.25 << true << false;
    QTest::newRow("WalzeNr6") << "WalzeNr6" << 8.25 << true << false;
    // Controls without a font of their own use the window's.
    QTest::newRow("Label5") << "Label5" << 8.25 << false << false;
    QTest::newRow("Nummer") << "Nummer" << 8.25 << false << false;
    QTest::newRow("Generator") << "Generator" << 8.25 << false << false;
}

void TestZeltraForm::fonts()
{
    QFETCH(QString, name);
    QFETCH(qreal, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    const QWidget* control = window_->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    const QFont font = control->font();
    QCOMPARE(font.pointSizeF(), points);
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.italic(), italic);
    // "MS Sans Serif" is asked for by name, then the faces of its metrics;
    // one of them is at hand wherever the program is installed.
    QCOMPARE(font.families().mid(0, 3), QStringList({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans"}));
    const QStringList faces = {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo", "Arial"};
    const QFontInfo resolved(font);
    QVERIFY2(faces.contains(resolved.family()), qPrintable(resolved.family()));
    QCOMPARE(resolved.bold(), bold);
    QCOMPARE(resolved.italic(), italic);
}

void TestZeltraForm::colours()
{
    const QWidget* area = window_->centralWidget();
    QVERIFY(area->autoFillBackground());
    QCOMPARE(area->palette().color(area->backgroundRole()), RED);

    for (const char* name : {"Label4", "Label5", "Label8", "Label6", "Label9(0)", "Label10", "Label1", "Label9(1)"}) {
        const auto* label = Control<QLabel>(name);
        QCOMPARE(label->palette().color(label->foregroundRole()), YELLOW);
        // Only Label1 paints its own (red) background.
        QCOMPARE(label->autoFillBackground(), qstrcmp(name, "Label1") == 0);
        QCOMPARE(label->palette().color(label->backgroundRole()), RED);
    }
    QCOMPARE(Control<QLabel>("Label5")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    for (const char* name : {"Anzeigen", "Starten", "DateiLoeschen"}) {
        const auto* box = Control<QCheckBox>(name);
        QVERIFY(box->autoFillBackground());
        QCOMPARE(box->palette().color(box->backgroundRole()), RED);
    }

    const auto* frame = Control<QGroupBox>("Schluesseltiefe");
    QVERIFY(frame->autoFillBackground());
    QCOMPARE(frame->palette().color(frame->backgroundRole()),
             QApplication::palette().color(QPalette::Active, QPalette::Window));
}

void TestZeltraForm::accessibleNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessibleName");
    QTest::newRow("Anzeigen") << "Anzeigen"
                              << "Eingaben verbergen";
    QTest::newRow("Starten") << "Starten"
                             << "Programm starten";
    QTest::newRow("DateiLoeschen") << "DateiLoeschen"
                                   << "Zieldatei auto löschen";
    QTest::newRow("Nummer") << "Nummer"
                            << "Eingabe der Walzennummern";
    QTest::newRow("Walze") << "Walze"
                           << "Eingabe der Walzenstellung";
    QTest::newRow("Kennwort") << "Kennwort"
                              << "Schlüssel";
    for (int i = 1; i <= 6; ++i) {
        QTest::newRow(qPrintable(QStringLiteral("Walze%1").arg(i)))
            << QStringLiteral("Walze%1").arg(i) << QStringLiteral("Walze %1").arg(i);
        QTest::newRow(qPrintable(QStringLiteral("WalzeNr%1").arg(i)))
            << QStringLiteral("WalzeNr%1").arg(i) << QStringLiteral("Walzennummer %1").arg(i);
    }
}

void TestZeltraForm::accessibleNames()
{
    QFETCH(QString, name);
    QFETCH(QString, accessibleName);
    const QWidget* control = window_->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->accessibleName(), accessibleName);
}

void TestZeltraForm::menu()
{
    const QList<QAction*> menus = window_->menuBar()->actions();
    QCOMPARE(menus.size(), 1);
    const QMenu* datei = menus[0]->menu();
    QVERIFY(datei != nullptr);
    QCOMPARE(datei->objectName(), QStringLiteral("Datei"));
    QCOMPARE(datei->title(), QStringLiteral("Datei"));
    QStringList names;
    QStringList captions;
    for (const QAction* entry : datei->actions()) {
        names << entry->objectName();
        captions << entry->text();
        QVERIFY(entry->shortcut().isEmpty());
    }
    QCOMPARE(names, QStringList({"DateiOeffnen", "DateiSpeichern", "Beenden"}));
    QCOMPARE(captions, QStringList({"Quelldatei", "Zieldatei", "Beenden"}));
}

void TestZeltraForm::window()
{
    QCOMPARE(window_->objectName(), QStringLiteral("Zeltra"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Zeltra"));
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QCOMPARE(window_->centralWidget()->size(), QSize(469, 328));
    // An ordinary resizable window.
    QVERIFY(window_->minimumSize().width() < 469);
    QVERIFY(window_->maximumSize().width() > 469);
}

void TestZeltraForm::icon()
{
    const QIcon icon = window_->windowIcon();
    QVERIFY(!icon.isNull());
    const QImage image = icon.pixmap(QSize(32, 32)).toImage();
    QCOMPARE(image.size(), QSize(32, 32));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            colours.insert(image.pixel(x, y));
        }
    }
    QVERIFY2(colours.size() >= 3 && colours.size() <= 16, qPrintable(QString::number(colours.size())));
}

// A click on a control reaches the control, also where a label or the frame
// reaches under it.
void TestZeltraForm::controlsLieAboveLabelsAndFrame_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"Anzeigen", "Starten", "DateiLoeschen", "Option1", "Option2", "Option3", "Option4"}) {
        QTest::newRow(name) << name;
    }
}

void TestZeltraForm::controlsLieAboveLabelsAndFrame()
{
    QFETCH(QString, name);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    const QWidget* control = window_->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    for (const QPoint& corner : {control->geometry().topLeft(), control->geometry().center()}) {
        QCOMPARE(window_->centralWidget()->childAt(corner), control);
    }
}

void TestZeltraForm::ShowActive()
{
    window_->show();
    QApplication::setActiveWindow(window_.get());
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

// In the face the window is laid out for, no caption is cut off.
void TestZeltraForm::captionsFitTheirLabels_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"Label4", "Label8", "Label6", "Label9(0)", "Label10", "Label1", "Label9(1)"}) {
        QTest::newRow(name) << name;
    }
}

void TestZeltraForm::captionsFitTheirLabels()
{
    QFETCH(QString, name);
    const auto* label = window_->findChild<QLabel*>(name);
    QVERIFY(label != nullptr);
    const int needed = QFontMetrics(label->font()).horizontalAdvance(label->text());
    QVERIFY2(
        needed <= label->width(),
        qPrintable(
            QStringLiteral("%1 > %2 in %3").arg(needed).arg(label->width()).arg(QFontInfo(label->font()).family())));
}

// Return and Enter press a focused button as Space does.
void TestZeltraForm::enterPressesAFocusedButton_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    for (const char* name : {"WalzenKode", "GeneratorZlt", "Generator", "Start", "Loeschen"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, Return").arg(name))) << name << int(Qt::Key_Return);
        QTest::newRow(qPrintable(QStringLiteral("%1, Enter").arg(name))) << name << int(Qt::Key_Enter);
        QTest::newRow(qPrintable(QStringLiteral("%1, Space").arg(name))) << name << int(Qt::Key_Space);
    }
}

void TestZeltraForm::enterPressesAFocusedButton()
{
    QFETCH(QString, name);
    QFETCH(int, key);
    ShowActive();
    auto* button = window_->findChild<QPushButton*>(name);
    QVERIFY(button != nullptr);
    button->setFocus(Qt::TabFocusReason);
    QVERIFY(button->hasFocus());
    QSignalSpy clicked(button, &QPushButton::clicked);

    QTest::keyClick(button, static_cast<Qt::Key>(key));

    QCOMPARE(clicked.size(), 1);
}

// The depth options are one stop of the tab order: Tab (and Shift+Tab)
// lands on the selected one and leaves the group with the next press; the
// arrow keys move within the group.
void TestZeltraForm::tabLandsOnTheSelectedDepth()
{
    ShowActive();
    const auto focusAfter = [this](const char* from, bool backwards) {
        Control(from)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        return QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->objectName() : QString();
    };
    QCOMPARE(focusAfter("Starten", false), QStringLiteral("Option3"));
    QCOMPARE(focusAfter("Option3", false), QStringLiteral("Start"));
    QCOMPARE(focusAfter("Start", true), QStringLiteral("Option3"));
    QCOMPARE(focusAfter("Option3", true), QStringLiteral("Starten"));

    QCOMPARE(focusAfter("Starten", false), QStringLiteral("Option3"));
    QTest::keyClick(Control("Option3"), Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), Control("Option2"));
    QVERIFY(Control<QRadioButton>("Option2")->isChecked());
    QCOMPARE(focusAfter("Starten", false), QStringLiteral("Option2"));

    Control<QRadioButton>("Option4")->click();
    QCOMPARE(focusAfter("Starten", false), QStringLiteral("Option4"));
    QCOMPARE(focusAfter("Start", true), QStringLiteral("Option4"));
}

// The focused button or check box carries a yellow ring that stands out on
// the dark red; without the focus it looks as before.
void TestZeltraForm::focusMarkStandsOut_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"Anzeigen", "Starten", "DateiLoeschen", "Beenden2", "Start", "Loeschen"}) {
        QTest::newRow(name) << name;
    }
}

void TestZeltraForm::focusMarkStandsOut()
{
    QFETCH(QString, name);
    ShowActive();
    QWidget* control = window_->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    const auto yellowPixels = [control] {
        const QImage image = control->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += image.pixelColor(x, y) == YELLOW ? 1 : 0;
            }
        }
        return count;
    };
    Control("Nummer")->setFocus(Qt::TabFocusReason);
    QCOMPARE(yellowPixels(), 0);

    control->setFocus(Qt::TabFocusReason);
    QVERIFY(control->hasFocus());

    // All around the edge.
    QCOMPARE(yellowPixels(), 2 * (control->width() + control->height()) - 4);
}

void TestZeltraForm::depthOptionsBelongToTheirFrame()
{
    for (const char* name : {"Option1", "Option2", "Option3", "Option4"}) {
        QAccessibleInterface* option = QAccessible::queryAccessibleInterface(Control(name));
        QVERIFY(option != nullptr);
        QCOMPARE(option->role(), QAccessible::RadioButton);
        QCOMPARE(option->text(QAccessible::Name), Control<QRadioButton>(name)->text());
        QCOMPARE(option->text(QAccessible::Description), QStringLiteral("Schlüsseltiefe"));
    }
}

// Assistive technology finds the label that names a check box, as it finds
// the labels of the entry fields.
void TestZeltraForm::checkBoxesAreNamedByTheirLabels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::newRow("Anzeigen") << "Anzeigen"
                              << "Label1";
    QTest::newRow("Starten") << "Starten"
                             << "Label9(0)";
    QTest::newRow("DateiLoeschen") << "DateiLoeschen"
                                   << "Label9(1)";
    QTest::newRow("Nummer") << "Nummer"
                            << "Label6";
    QTest::newRow("Walze") << "Walze"
                           << "Label8";
    QTest::newRow("Kennwort") << "Kennwort"
                              << "Label10";
}

void TestZeltraForm::checkBoxesAreNamedByTheirLabels()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QWidget* control = window_->findChild<QWidget*>(name);
    auto* labelWidget = window_->findChild<QLabel*>(label);
    QVERIFY(control != nullptr && labelWidget != nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    QVERIFY(accessible != nullptr);

    const auto relations = accessible->relations(QAccessible::Label);
    QCOMPARE(relations.size(), 1);
    QCOMPARE(relations.front().first->object(), labelWidget);
    QCOMPARE(accessible->text(QAccessible::Name), labelWidget->text());
}

// The rotor boxes are read-only text to assistive technology, never
// editable, and while masked they give away only their mask; the entry
// fields are editable.
void TestZeltraForm::lockedBoxesAreReadOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("locked");
    for (int i = 1; i <= 6; ++i) {
        QTest::newRow(qPrintable(QStringLiteral("Walze%1").arg(i)))
            << QStringLiteral("Walze%1").arg(i) << QStringLiteral("RAVOLK").mid(i - 1, 1) << true;
        QTest::newRow(qPrintable(QStringLiteral("WalzeNr%1").arg(i)))
            << QStringLiteral("WalzeNr%1").arg(i) << QStringLiteral("0") << true;
    }
    QTest::newRow("Nummer") << "Nummer"
                            << "000000" << false;
    QTest::newRow("Walze") << "Walze"
                           << "RAVOLK" << false;
}

void TestZeltraForm::lockedBoxesAreReadOnly()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, locked);
    ShowActive();
    QWidget* box = window_->findChild<QLineEdit*>(name);
    QVERIFY(box != nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    QVERIFY(accessible != nullptr);

    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QCOMPARE(bool(accessible->state().readOnly), locked);
    QCOMPARE(bool(accessible->state().editable), !locked);
    QVERIFY(!accessible->state().passwordEdit);
    QCOMPARE(accessible->text(QAccessible::Value), text);
    QAccessibleTextInterface* textInterface = accessible->textInterface();
    QVERIFY(textInterface != nullptr);
    QCOMPARE(textInterface->text(0, textInterface->characterCount()), text);
    if (locked) {
        QVERIFY(accessible->editableTextInterface() == nullptr);
    }

    Control<QCheckBox>("Anzeigen")->click();
    QVERIFY(accessible->state().passwordEdit);
    QVERIFY(!textInterface->text(0, textInterface->characterCount()).contains(text));
    QVERIFY(!accessible->text(QAccessible::Value).contains(text));
    if (locked) {
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("-"));
        QCOMPARE(textInterface->text(0, textInterface->characterCount()), QStringLiteral("-"));
    }
}

QTEST_MAIN(TestZeltraForm)
#include "test_zeltra_form.moc"
