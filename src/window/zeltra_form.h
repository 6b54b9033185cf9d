// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

#include <array>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPushButton;
class QRadioButton;
class QWidget;

namespace zeltra {

class FileField;
class FocusMarkStyle;
class PasswordCharacterStyle;

// The controls of the main window with their design settings: names, texts,
// positions and sizes, fonts, colours, tab order and the menu. The controls
// belong to the window (Qt parent ownership); this class only builds them and
// keeps pointers to them. Handlers are not connected here.
class ZeltraForm {
public:
    // Client area below the menu bar, in pixels at 96 dots per inch.
    static constexpr int CLIENT_WIDTH = 469;
    static constexpr int CLIENT_HEIGHT = 328;

    // Builds every control on window.
    void Setup(QMainWindow& window, const QString& versionText);

    // The controls that take the focus, in tab order.
    QList<QWidget*> TabOrder() const;

    QLineEdit* Nummer = nullptr;
    QLineEdit* Walze = nullptr;
    QLineEdit* Kennwort = nullptr;
    // The source takes dropped files; both report double-clicks.
    FileField* QuellDatei = nullptr;
    FileField* ZielDatei = nullptr;
    QPushButton* Beenden2 = nullptr;
    QPushButton* WalzenKode = nullptr;
    QPushButton* GeneratorZlt = nullptr;
    QPushButton* Generator = nullptr;
    QCheckBox* Anzeigen = nullptr;
    QCheckBox* Starten = nullptr;
    // Option1 to Option4: key depths 16, 32, 64, 128.
    std::array<QRadioButton*, 4> Option{};
    QPushButton* Start = nullptr;
    QPushButton* Loeschen = nullptr;
    // Walze1 to Walze6: the rotor letters.
    std::array<QLineEdit*, 6> Walzen{};
    QGroupBox* Schluesseltiefe = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label8 = nullptr;
    // WalzeNr1 to WalzeNr6: the rotor digits.
    std::array<QLineEdit*, 6> WalzenNr{};
    QLabel* Label6 = nullptr;
    std::array<QLabel*, 2> Label9{};
    QLabel* Label10 = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* DateiLoeschen = nullptr;

    QMenu* Datei = nullptr;
    QAction* DateiOeffnen = nullptr;
    QAction* DateiSpeichern = nullptr;
    QAction* Beenden = nullptr;

    // Password characters of the masked boxes.
    PasswordCharacterStyle* dashStyle = nullptr;
    PasswordCharacterStyle* starStyle = nullptr;
    // The focus mark of the buttons and check boxes.
    FocusMarkStyle* focusMark = nullptr;

private:
    void SetupWindow(QMainWindow& window);
    void SetupMenu(QMainWindow& window);
    void SetupEntryFields(QWidget* area);
    void SetupButtons(QWidget* area);
    void SetupCheckBoxes(QWidget* area);
    void SetupDepthOptions(QWidget* area);
    void SetupRotorBoxes(QWidget* area);
    void SetupLabels(QWidget* area, const QString& versionText);
    void SetupAccessibleNames();
    void SetupTabOrder();
    void KeepTabStopOnSelectedDepth();
    void RefuseFileDrops(QMainWindow& window);
    void Stack();
};

} // namespace zeltra
