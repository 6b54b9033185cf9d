// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace zeltra::texts {

// The sentences of the edit cycle at the end of the program: the question
// whether a changed decrypted file is to be encrypted again, and the
// notices about what stays unencrypted. Names and paths are UTF-8, quoted
// with „…“ as the messages show them.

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
