// SPDX-License-Identifier: GPL-3.0-or-later
// Zeltra's ends: "Beenden", "Ausschalten", the title bar and the end of the
// session, an end during a run, and the exit handling they all run.
#include "zeltra.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>

#include <utility>

#include "exit_feedback.h"
#include "exit_settlement.h"
#include "field_hold.h"
#include "run_feedback.h"
#include "window_texts.h"

namespace zeltra {

// An end during a run: the run stops, and the end follows once it has
// unwound.
void Zeltra::EndAfterRun()
{
    endPending_ = true;
    run_->CancelToEnd();
}

void Zeltra::EndOfSession()
{
    if (run_ != nullptr) {
        run_->CancelToEnd();
    } else if (running_) {
        // The run has not begun writing yet: it ends as soon as it does.
        endBeforeFeedback_ = true;
    }
    if (exitWork_ != nullptr) {
        exitWork_->Stop();
    }
}

// Ends the program; closing the window runs the exit handling, which may
// keep it running when the person cancels.
void Zeltra::Beenden_Click()
{
    // Ending again while the exit handling works: it stops.
    if (exitWork_ != nullptr) {
        exitWork_->Stop();
        return;
    }
    if (close()) {
        QCoreApplication::quit();
    }
}

void Zeltra::Beenden2_Click()
{
    Beenden_Click();
}

void Zeltra::closeEvent(QCloseEvent* event)
{
    if (run_ != nullptr) {
        EndAfterRun();
        event->ignore();
        return;
    }
    if (deleting_) {
        endPending_ = true;
        event->ignore();
        return;
    }
    // Closed again while the exit handling reads or encrypts: it stops, and
    // the first close ends the program.
    if (exitWork_ != nullptr) {
        exitWork_->Stop();
        event->ignore();
        return;
    }
    if (!ExitHandling(true)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// Runs to its end once, whichever way the program ends, and settles the
// files this run decrypted (ExitSettlement): changed ones are asked about,
// unchanged ones deleted with "Zieldatei auto löschen" ticked. Abbrechen
// leaves everything as it was; it returns false then, and the program goes
// on. Closing the window again while files are read or encrypted stops
// that work and ends the program.
bool Zeltra::ExitHandling(bool personPresent)
{
    if (exitHandled_) {
        return true;
    }
    if (exitRunning_) {
        return false;
    }
    exitRunning_ = true;
    // Meanwhile, as during a run, the handlers that would change the key
    // setting, the fields or the files do nothing, and the fields stay as
    // they are: the exit's questions and work see the window as it was.
    const bool wasRunning = std::exchange(running_, true);
    bool settled = false;
    {
        const FieldHold hold(*this);
        ExitFeedback feedback(*form_.Start, *form_.Beenden2);
        exitWork_ = &feedback;
        ExitSettlement settlement(decrypted_, personPresent ? &platform_.messages : nullptr, texts::Title(),
                                  form_.DateiLoeschen->isChecked(), feedback);
        settled = settlement.Run();
        exitWork_ = nullptr;
    }
    running_ = wasRunning;
    exitRunning_ = false;
    if (settled) {
        exitHandled_ = true;
        decrypted_.Forget();
    }
    return settled;
}

} // namespace zeltra
