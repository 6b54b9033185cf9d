// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace zeltra::texts {

// The window's own questions and notices, in one place: the question before
// a file is replaced, the notice when a decrypted file cannot be opened, and
// the sentences of the edit cycle at the end of the program. Names and paths
// are UTF-8; each is escaped (Printable) and quoted „…“ here. The fixed
// texts of the window (captions, titles, "Walzenstellung oder Schlüssel sind
// falsch", the messages for empty fields) stay where they are used.

// Before a file under the target name is replaced: which file, and what
// would replace it (the source, encrypted or decrypted).
QString ReplaceQuestion(const std::string& target, const std::string& source, bool decrypting);

// The desktop could not open a decrypted file; the file stays.
QString OpenFailedNotice(const std::string& file);

// What became of the zlt file a changed file came from, as the question
// tells it.
enum class ZltFileNow {
    AsDecrypted,       // still the file decrypted: the changes go back into it
    Changed,           // changed or replaced since: the changes go to a new file
    Gone,              // no longer there: the changes go to a new file
    TakenByAnotherOne, // another decrypted file goes back into it
};

// „Die Datei „brief.txt“ wurde nach dem Entschlüsseln geändert. Sollen die
// Änderungen wieder in „brief.zlt“ verschlüsselt werden?“, and where the
// changes go when the zlt file is no longer the one. file, zlt and target
// are paths; the question names their files.
QString ReencryptQuestion(const std::string& file, const std::string& zlt, ZltFileNow now, const std::string& target);

// After Nein: the changed file stays as it is.
QString StaysUnencrypted(const std::string& file);

// Unchanged files that were not deleted because their zlt file is gone or
// no longer the one they came from: their content exists nowhere else.
QString OnlyCopiesStay(const std::vector<std::string>& files);

// The changes went to written instead of asked, which was taken or changed
// meanwhile.
QString ReencryptedElsewhere(const std::string& file, const std::string& asked, const std::string& written);

// Encrypting file again failed; reason says why.
QString ReencryptFailed(const std::string& file, const std::string& reason);

// file is encrypted again in written but could not be deleted; reason says
// why.
QString ReencryptedNotDeleted(const std::string& file, const std::string& written, const std::string& reason);

} // namespace zeltra::texts
