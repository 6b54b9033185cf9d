// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "decrypted_files.h"
#include "message_boxes.h"
#include "window_texts.h"

namespace zeltra {

class ExitFeedback;

// What the end of the program does with the files this run decrypted.
//
// A file that was changed since is asked about, whether or not
// "Zieldatei auto löschen" is ticked: Ja encrypts the changes again (into
// its zlt file while that is still the one decrypted, else into a new file
// beside it) and deletes the plain file, Nein keeps it, Abbrechen keeps
// the program running with every file as it was. Every question comes
// before any file is touched. An unchanged file is deleted only with the
// box ticked, and only while its zlt file is still the one it came from:
// else it is the only copy of its content and stays, which one notice
// says for all such files. Each file is looked at once more right before
// it is deleted or encrypted, after any question: an edit made while a
// question was open is asked about, never deleted.
//
// Reading, encrypting and deleting wait for the disk on a thread of their
// own while the window answers (OffUiThread); the questions and notices
// come on the window's thread, between them.
//
// With nobody to ask (the end of the session) changed files stay as they
// are. Once the work is stopped (the window closed again, the session's
// end) nothing is read or asked any more: what its identity cannot show
// unchanged stays.
class ExitSettlement {
public:
    // messages: where the questions go; nullptr with nobody to ask.
    ExitSettlement(DecryptedFiles& files, MessageBoxes* messages, const QString& title, bool autoDelete,
                   ExitFeedback& feedback);

    // False when the person answered Abbrechen: the program goes on.
    bool Run();

private:
    // The answer to the question about one file, and where it said the
    // changes go.
    struct Decision {
        Answer answer = Answer::No;
        std::string target;
    };

    bool AskAboutChangedFiles(std::vector<std::optional<Decision>>& decisions);
    std::optional<Decision> Ask(std::size_t i, const std::set<std::string>& taken);
    bool Settle(std::size_t i, std::optional<Decision> decision);
    // Deletes an unchanged file while its zlt file is still the one;
    // false when it changed right before.
    bool RemoveUnchanged(std::size_t i, const DecryptedFiles::Look& look, bool reencrypted);
    bool Reencrypt(std::size_t i, const Decision& decision);
    void Show(const QString& text, MessageStyle style);
    bool PersonThere() const;
    DecryptedFiles::Reading Reading() const;

    DecryptedFiles& files_;
    MessageBoxes* messages_;
    QString title_;
    bool autoDelete_;
    ExitFeedback& feedback_;
    std::vector<std::string> onlyCopies_;
};

} // namespace zeltra
