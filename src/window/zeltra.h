// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QStringList>

#include <cstdint>
#include <string>
#include <system_error>

#include "decrypted_files.h"
#include "key/keystream.h"
#include "platform.h"
#include "status/transform_error.h"
#include "written_files.h"
#include "zeltra_form.h"

class QCloseEvent;
class QMimeData;

namespace zeltra {

class ExitFeedback;
class RunFeedback;

// The program's one window. Its controls hold the whole state: the key
// setting in the rotor boxes and Kennwort, the key depth in the options, the
// source and target paths, the three check boxes. Handlers read the fields
// when they need them and keep no copies.
//
// Setting the text of Walze or Nummer from code runs its change handler at
// once, inside the assignment (QLineEdit::textChanged is emitted
// synchronously); the cascades of the key entry rest on that.
//
// During a run (Start_Click) the handlers that would change the key setting,
// the fields or the files do nothing, whatever calls them: a click, a key,
// an action of assistive technology, a timer.
//
// Beyond its controls the window remembers the files that transforms of
// this run wrote: such a file, still unchanged, is replaced again or
// deleted ("Zieldatei löschen") without asking, while any other file under
// the target name is replaced or deleted only after the person agrees. Of the decrypted ones it also keeps their zlt
// files and key settings. Ending the program by any road ("Beenden", "Ausschalten", the title bar, the end of the
// session) runs the same exit handling, which offers to encrypt the changed decrypted files again and, with "Zieldatei
// auto löschen" ticked, removes the unchanged ones (ExitSettlement); with
// nobody to ask (the end of the session) changed files stay as they are.
class Zeltra : public QMainWindow {
    Q_OBJECT

public:
    // arguments: the program's command line after its name, taken before Qt
    // removed its own options.
    Zeltra(const Platform& platform, const QStringList& arguments, QWidget* parent = nullptr);

    // The key setting as the fields hold it now, in the single-byte code page.
    KeySetting ReadKeySetting() const;

public slots:
    // The key setting (zeltra.cpp).
    void Walze_Change();
    void Nummer_Change();
    void Anzeigen_Click();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void GeneratorZlt_Click();
    void Generator_Click();
    void WalzenKode_Click();
    // The source and target fields (zeltra_files.cpp).
    void DateiOeffnen_Click();
    void QuellDatei_DblClick();
    void QuellDatei_OLEDragDrop(const QMimeData& Data);
    void DateiSpeichern_Click();
    void ZielDatei_DblClick();
    void Loeschen_Click();
    // The run (zeltra_run.cpp).
    void Start_Click();
    // The ends (zeltra_exit.cpp).
    void Beenden_Click();
    void Beenden2_Click();
    // The session ends or a termination signal came: a running transform
    // stops at once; the application's end then runs the exit handling.
    void EndOfSession();

protected:
    // Closing the window by its title bar ends the program as "Beenden" does;
    // it is refused when the person cancels a question of the exit handling.
    // During a transform it cancels the run and ends the program after it.
    void closeEvent(QCloseEvent* event) override;

private:
    // Seed modes of the key text generator.
    enum class SeedMode : std::int16_t { Zeit = 1, Walze = 2 };

    // Construction and the key setting (zeltra.cpp).
    void Connect();
    void Form_Load();
    void CommandLineStep();
    QString JoinedRotorLetters() const;
    void KennwortGenerator(SeedMode mode);
    int KeyDepth() const;
    void SetMasked(bool masked);

    // The source and target fields (zeltra_files.cpp).
    void SourceStep(const QString& source, bool tickDateiLoeschen);
    void ShowTargetUndefined();
    bool MayDelete(const std::string& target);
    std::error_code RemoveTarget(const std::string& target);

    // The run and its checks (zeltra_run.cpp).
    bool KeySettingUsable(const KeySetting& key);
    bool KeySettingConvertible();
    bool PathsDefined();
    bool MayReplace(const std::string& target, const std::string& source);
    bool MayEncryptWith(const KeySetting& key, const std::string& source);
    void TellWhatComesBack(const std::string& source, const std::string& target);
    void OpenDecrypted(const QString& file);
    void ShowTransformFailure(const TransformStatus& status, const std::string& source, const std::string& target);

    // The ends (zeltra_exit.cpp).
    void EndAfterRun();
    // False when the person cancelled the end.
    bool ExitHandling(bool personPresent);

    ZeltraForm form_;
    Platform platform_;
    QStringList arguments_;
    DecryptedFiles decrypted_;
    WrittenFiles written_;
    // Start_Click is under way, from the question about an existing target
    // to the end of the transform; the handlers that would change the key
    // setting, the fields or the files do nothing meanwhile.
    bool running_ = false;
    // The transform running now, while Start_Click waits for it.
    RunFeedback* run_ = nullptr;
    // An end asked for during a run before its feedback exists.
    bool endBeforeFeedback_ = false;
    // An end came during the run or the deletion of the target; it follows
    // when that has unwound.
    bool endPending_ = false;
    // "Zieldatei löschen" waits for the disk; an end waits for it.
    bool deleting_ = false;
    bool exitHandled_ = false;
    // The exit handling is asking or working; a second end waits for it.
    bool exitRunning_ = false;
    // The exit handling's work between its questions, while it lives; a
    // second end stops it.
    ExitFeedback* exitWork_ = nullptr;
};

} // namespace zeltra
