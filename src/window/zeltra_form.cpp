// SPDX-License-Identifier: GPL-3.0-or-later
#include "zeltra_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include <limits>

#include "file_drop_refusal.h"
#include "file_field.h"
#include "focus_mark_style.h"
#include "key/key_entry.h"
#include "locked_box.h"
#include "password_character_style.h"
#include "window_texts.h"
#include "zeltra_icon.h"

namespace zeltra {

namespace {

// Positions and sizes are designed in twips; 15 twips make one pixel at 96
// dots per inch, and Qt scales pixels on finer screens.
struct Twips {
    int left;
    int top;
    int width;
    int height;
};

constexpr int TWIPS_PER_PIXEL = 15;

QRect Pixels(const Twips& t)
{
    return QRect(t.left / TWIPS_PER_PIXEL, t.top / TWIPS_PER_PIXEL, t.width / TWIPS_PER_PIXEL,
                 t.height / TWIPS_PER_PIXEL);
}

const QColor RED(64, 0, 0);
const QColor YELLOW(255, 255, 0);

// The form is laid out for "MS Sans Serif". The font system is asked for it
// by name, then for the faces that share the metrics of its successor
// (Liberation Sans, Arimo and Arial; Helvetica and its clones are close):
// in a wider face such as DejaVu Sans the captions do not fit their labels.
// Without any of them the desktop's sans serif is taken.
const QStringList FORM_FAMILIES = {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo",         "Arial",
                                   "Helvetica",     "Nimbus Sans",          "Nimbus Sans L",   "TeX Gyre Heros"};

QFont FormFont(qreal points, bool bold = false, bool italic = false)
{
    QFont font;
    font.setFamilies(FORM_FAMILIES);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

constexpr qreal DEFAULT_POINTS = 8.25;
constexpr qreal LABEL_POINTS = 9.75;
constexpr qreal TITLE_POINTS = 18.0;

template <typename Control> Control* Make(QWidget* area, const char* name, const Twips& place)
{
    auto* control = new Control(area);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(Pixels(place));
    return control;
}

QLineEdit* TextBox(QWidget* area, const char* name, const QString& text, const Twips& place)
{
    auto* box = Make<QLineEdit>(area, name, place);
    box->setText(text);
    return box;
}

// A rotor box: one character, locked against the user, bold.
QLineEdit* RotorBox(QWidget* area, const char* name, const QString& text, const Twips& place,
                    PasswordCharacterStyle* mask)
{
    auto* box = Make<LockedBox>(area, name, place);
    box->setStyle(mask);
    box->setMaxLength(1);
    box->setFont(FormFont(DEFAULT_POINTS, true));
    box->setText(text);
    return box;
}

// Enter and Return press a focused button, as Space does (outside a dialog
// an auto-default button is never the window's default button).
QPushButton* Button(QWidget* area, const char* name, const QString& caption, const Twips& place,
                    FocusMarkStyle* focusMark)
{
    auto* button = Make<QPushButton>(area, name, place);
    button->setText(caption);
    button->setAutoDefault(true);
    button->setStyle(focusMark);
    return button;
}

// A check box without caption on the red background.
QCheckBox* CheckBox(QWidget* area, const char* name, bool checked, const Twips& place, FocusMarkStyle* focusMark)
{
    auto* box = Make<QCheckBox>(area, name, place);
    box->setStyle(focusMark);
    box->setChecked(checked);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, RED);
    box->setPalette(palette);
    box->setBackgroundRole(QPalette::Window);
    box->setAutoFillBackground(true);
    return box;
}

// A label in yellow on the window's background.
QLabel* Label(QWidget* area, const char* name, const QString& caption, const Twips& place, const QFont& font)
{
    auto* label = Make<QLabel>(area, name, place);
    label->setText(caption);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, YELLOW);
    label->setPalette(palette);
    return label;
}

} // namespace

void ZeltraForm::Setup(QMainWindow& window, const QString& versionText)
{
    SetupWindow(window);
    SetupMenu(window);
    QWidget* area = window.centralWidget();
    dashStyle = new PasswordCharacterStyle(QLatin1Char('-'), &window);
    starStyle = new PasswordCharacterStyle(QLatin1Char('*'), &window);
    focusMark = new FocusMarkStyle(YELLOW, &window);
    SetupEntryFields(area);
    SetupButtons(area);
    SetupCheckBoxes(area);
    SetupDepthOptions(area);
    SetupRotorBoxes(area);
    SetupLabels(area, versionText);
    SetupAccessibleNames();
    SetupTabOrder();
    RefuseFileDrops(window);
    Stack();
    window.resize(CLIENT_WIDTH, CLIENT_HEIGHT + window.menuBar()->sizeHint().height());
}

void ZeltraForm::SetupWindow(QMainWindow& window)
{
    window.setObjectName(QStringLiteral("Zeltra"));
    window.setWindowTitle(texts::Title());
    window.setWindowIcon(ZeltraIcon());
    window.setFont(FormFont(DEFAULT_POINTS));
    auto* area = new QWidget(&window);
    area->setObjectName(QStringLiteral("ClientArea"));
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, RED);
    area->setPalette(palette);
    area->setAutoFillBackground(true);
    window.setCentralWidget(area);
}

void ZeltraForm::SetupMenu(QMainWindow& window)
{
    Datei = window.menuBar()->addMenu(texts::CaptionOf(texts::Caption::FileMenu));
    Datei->setObjectName(QStringLiteral("Datei"));
    DateiOeffnen = Datei->addAction(texts::CaptionOf(texts::Caption::SourceFile));
    DateiOeffnen->setObjectName(QStringLiteral("DateiOeffnen"));
    DateiSpeichern = Datei->addAction(texts::CaptionOf(texts::Caption::TargetFile));
    DateiSpeichern->setObjectName(QStringLiteral("DateiSpeichern"));
    Beenden = Datei->addAction(texts::CaptionOf(texts::Caption::Quit));
    Beenden->setObjectName(QStringLiteral("Beenden"));
}

void ZeltraForm::SetupEntryFields(QWidget* area)
{
    Nummer = TextBox(area, "Nummer", QString::fromLatin1(DEFAULT_ROTOR_DIGITS), {3000, 1080, 1335, 285});
    Nummer->setMaxLength(static_cast<int>(ROTOR_COUNT));
    Nummer->setStyle(starStyle);
    Walze = TextBox(area, "Walze", QString::fromLatin1(DEFAULT_ROTOR_LETTERS), {3000, 1440, 1335, 285});
    Walze->setMaxLength(static_cast<int>(ROTOR_COUNT));
    Walze->setStyle(starStyle);
    // No limit of its own (a QLineEdit would cut at 32767 characters): a
    // longer key text reaches the start action whole, which refuses it.
    Kennwort = TextBox(area, "Kennwort", QString(), {240, 2160, 6615, 285});
    Kennwort->setMaxLength(std::numeric_limits<int>::max());
    QuellDatei = Make<FileField>(area, "QuellDatei", {240, 3960, 6615, 285});
    QuellDatei->setTakesDroppedFiles(true);
    ZielDatei = Make<FileField>(area, "ZielDatei", {240, 4320, 6615, 285});
}

void ZeltraForm::SetupButtons(QWidget* area)
{
    Beenden2 = Button(area, "Beenden2", texts::CaptionOf(texts::Caption::PowerOff), {5040, 240, 1815, 375}, focusMark);
    WalzenKode = Button(area, "WalzenKode", texts::CaptionOf(texts::Caption::NewRotorSetting), {5040, 720, 1815, 375},
                        focusMark);
    GeneratorZlt = Button(area, "GeneratorZlt", texts::CaptionOf(texts::Caption::RotorGenerator),
                          {5040, 1200, 1815, 375}, focusMark);
    Generator =
        Button(area, "Generator", texts::CaptionOf(texts::Caption::TimeGenerator), {5040, 1680, 1815, 375}, focusMark);
    Start = Button(area, "Start", texts::StartCaption(false), {240, 3480, 2655, 375}, focusMark);
    Start->setFont(FormFont(DEFAULT_POINTS, true));
    Loeschen =
        Button(area, "Loeschen", texts::CaptionOf(texts::Caption::DeleteTarget), {5400, 3480, 1455, 375}, focusMark);
}

void ZeltraForm::SetupCheckBoxes(QWidget* area)
{
    Anzeigen = CheckBox(area, "Anzeigen", false, {5040, 2880, 255, 255}, focusMark);
    Starten = CheckBox(area, "Starten", true, {5040, 3240, 255, 255}, focusMark);
    DateiLoeschen = CheckBox(area, "DateiLoeschen", false, {5040, 3600, 255, 255}, focusMark);
}

// The four options lie on the window, not in the frame, and form its one
// group of exclusive options.
void ZeltraForm::SetupDepthOptions(QWidget* area)
{
    Schluesseltiefe = Make<QGroupBox>(area, "Schluesseltiefe", {240, 2520, 2655, 855});
    Schluesseltiefe->setTitle(texts::CaptionOf(texts::Caption::KeyDepth));
    QPalette palette = Schluesseltiefe->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Active, QPalette::Window));
    Schluesseltiefe->setPalette(palette);
    Schluesseltiefe->setAutoFillBackground(true);

    const char* const names[] = {"Option1", "Option2", "Option3", "Option4"};
    const int lefts[] = {360, 960, 1560, 2160};
    for (std::size_t i = 0; i < Option.size(); ++i) {
        Option[i] = Make<QRadioButton>(area, names[i], {lefts[i], 2760, 615, 495});
        Option[i]->setText(QString::number(KEY_DEPTHS[i]));
        QObject::connect(Option[i], &QRadioButton::toggled, Option[i], [this] { KeepTabStopOnSelectedDepth(); });
    }
    // Once all options exist: selecting one moves the tab stop to it.
    for (std::size_t i = 0; i < Option.size(); ++i) {
        Option[i]->setChecked(KEY_DEPTHS[i] == DEFAULT_KEY_DEPTH);
    }
}

// The options are one stop of the tab order, the selected one: Tab lands on
// it and leaves the group with the next press; the arrow keys move within
// the group, and a click still gives any option the focus.
void ZeltraForm::KeepTabStopOnSelectedDepth()
{
    for (QRadioButton* option : Option) {
        option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void ZeltraForm::SetupRotorBoxes(QWidget* area)
{
    const char* const letterNames[] = {"Walze1", "Walze2", "Walze3", "Walze4", "Walze5", "Walze6"};
    const char* const digitNames[] = {"WalzeNr1", "WalzeNr2", "WalzeNr3", "WalzeNr4", "WalzeNr5", "WalzeNr6"};
    const QString letters = QString::fromLatin1(DEFAULT_ROTOR_LETTERS);
    const QString digits = QString::fromLatin1(DEFAULT_ROTOR_DIGITS);
    for (std::size_t i = 0; i < Walzen.size(); ++i) {
        const int left = 2280 + 360 * static_cast<int>(i);
        Walzen[i] =
            RotorBox(area, letterNames[i], letters.mid(static_cast<qsizetype>(i), 1), {left, 600, 255, 285}, dashStyle);
        WalzenNr[i] =
            RotorBox(area, digitNames[i], digits.mid(static_cast<qsizetype>(i), 1), {left, 240, 255, 285}, dashStyle);
    }
}

void ZeltraForm::SetupLabels(QWidget* area, const QString& versionText)
{
    const QFont labelFont = FormFont(LABEL_POINTS);
    Label4 = Label(area, "Label4", texts::CaptionOf(texts::Caption::Heading), {120, 120, 1935, 615},
                   FormFont(TITLE_POINTS, true, true));
    Label5 = Label(area, "Label5", versionText, {4440, 4680, 2415, 255}, area->font());
    Label5->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label8 = Label(area, "Label8", texts::CaptionOf(texts::Caption::RotorLetters), {240, 1440, 2775, 255}, labelFont);
    Label6 = Label(area, "Label6", texts::CaptionOf(texts::Caption::RotorDigits), {240, 1080, 2775, 255}, labelFont);
    Label9[0] =
        Label(area, "Label9(0)", texts::CaptionOf(texts::Caption::StartProgram), {3000, 3240, 1695, 255}, labelFont);
    Label10 = Label(area, "Label10", texts::CaptionOf(texts::Caption::Key), {240, 1800, 2775, 255}, labelFont);
    Label1 = Label(area, "Label1", texts::CaptionOf(texts::Caption::HideInput), {3000, 2880, 1935, 255}, labelFont);
    Label1->setAutoFillBackground(true);
    Label9[1] =
        Label(area, "Label9(1)", texts::CaptionOf(texts::Caption::AutoDelete), {3000, 3600, 2175, 255}, labelFont);
    // A label names the control it is the buddy of, for assistive
    // technology too.
    Label6->setBuddy(Nummer);
    Label8->setBuddy(Walze);
    Label10->setBuddy(Kennwort);
    Label1->setBuddy(Anzeigen);
    Label9[0]->setBuddy(Starten);
    Label9[1]->setBuddy(DateiLoeschen);
}

// Screen readers name a control by its accessible name; the check boxes have
// no caption, and the rotor boxes no label of their own.
void ZeltraForm::SetupAccessibleNames()
{
    Nummer->setAccessibleName(Label6->text());
    Walze->setAccessibleName(Label8->text());
    Kennwort->setAccessibleName(Label10->text());
    QuellDatei->setAccessibleName(texts::CaptionOf(texts::Caption::SourceFile));
    ZielDatei->setAccessibleName(texts::CaptionOf(texts::Caption::TargetFile));
    Anzeigen->setAccessibleName(Label1->text());
    Starten->setAccessibleName(Label9[0]->text());
    DateiLoeschen->setAccessibleName(Label9[1]->text());
    for (std::size_t i = 0; i < Walzen.size(); ++i) {
        Walzen[i]->setAccessibleName(texts::RotorBoxName(i + 1));
        WalzenNr[i]->setAccessibleName(texts::RotorDigitBoxName(i + 1));
    }
    // The options lie on the window, beside the frame rather than in it, so
    // they say themselves which setting they belong to.
    for (QRadioButton* option : Option) {
        option->setAccessibleDescription(Schluesseltiefe->title());
    }
}

// Only the source takes dropped files; the other boxes would insert the
// file's address as text.
void ZeltraForm::RefuseFileDrops(QMainWindow& window)
{
    auto* refusal = new FileDropRefusal(&window);
    for (QLineEdit* box : {Nummer, Walze, Kennwort, static_cast<QLineEdit*>(ZielDatei)}) {
        box->installEventFilter(refusal);
    }
}

QList<QWidget*> ZeltraForm::TabOrder() const
{
    return {Nummer,      Walze,       Kennwort,    QuellDatei,  ZielDatei,   Beenden2,     WalzenKode, GeneratorZlt,
            Generator,   Anzeigen,    Starten,     Option[0],   Option[1],   Option[2],    Option[3],  Start,
            Loeschen,    Walzen[2],   Walzen[3],   Walzen[4],   Walzen[5],   Walzen[0],    Walzen[1],  WalzenNr[0],
            WalzenNr[1], WalzenNr[2], WalzenNr[3], WalzenNr[4], WalzenNr[5], DateiLoeschen};
}

void ZeltraForm::SetupTabOrder()
{
    const QList<QWidget*> order = TabOrder();
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

// Labels are drawn on the window's surface beneath every control, as in the
// design, so a label that reaches under a check box never hides it; the frame
// lies beneath the options it encloses.
void ZeltraForm::Stack()
{
    for (QLabel* label : {Label4, Label5, Label8, Label6, Label9[0], Label9[1], Label10, Label1}) {
        label->lower();
    }
    Schluesseltiefe->lower();
}

} // namespace zeltra
