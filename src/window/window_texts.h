// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace zeltra::texts {

// Every text the window shows, in one place: its title and captions, the
// file dialogs' titles and filters, the messages for empty fields, the
// questions before a file is encrypted with the well-known setting, replaced
// or deleted, the notice when a
// decrypted file cannot be opened, and the sentences of the edit cycle at
// the end of the program. The messages of a failed transform and of system errors come
// from the message builder (transform_messages.h), the note of a name that
// will not come back from comes_back.h. Names and paths are
// UTF-8; each is escaped (Printable) and quoted „…“ here.

// --- Title and captions ---

// The application's name, which titles the window and its messages.
QString Title();

// The line bottom right: "Version 1.0.0".
QString VersionLine();

// The captions of the form's controls, and the accessible names of the
// file fields.
enum class Caption {
    FileMenu,        // "Datei"
    SourceFile,      // the menu entry and the source field
    TargetFile,      // the menu entry and the target field
    Quit,            // the menu entry
    PowerOff,        // the button that ends the program
    NewRotorSetting, // "Neue Walzenstellung"
    RotorGenerator,  // "Generator Walze"
    TimeGenerator,   // "Generator Zeit"
    DeleteTarget,    // "Zieldatei löschen"
    KeyDepth,        // the frame of the depth options
    Heading,         // "Zeltra I"
    RotorDigits,     // the label of the rotor digits field
    RotorLetters,    // the label of the rotor letters field
    Key,             // the label of the key field
    HideInput,       // "Eingaben verbergen"
    StartProgram,    // "Programm starten"
    AutoDelete,      // "Zieldatei auto löschen"
};
QString CaptionOf(Caption caption);

// The accessible names of rotor box number (1 to 6): its letter, its digit.
QString RotorBoxName(std::size_t number);
QString RotorDigitBoxName(std::size_t number);

// The Start button: before a run, for a source to encrypt or decrypt; during
// a run, with the percent done, and its tip.
QString StartCaption(bool decrypting);
QString RunningCaption(int percent);
QString CancelTip();
// The Start button from a cancel until the run has unwound, which may wait
// for the disk to take what was written; and, when the program is to end
// after the run, from that end's request.
QString CancellingCaption();
QString EndingCaption();

// --- The command line ---

// What "zeltra --help" prints: what the program is, its one argument, how a
// file named like an option is opened, and where the manual is.
QString ProgramHelp();

// --- File dialogs ---

// The title of the dialog that chooses the source, or the target.
QString DialogTitle(bool saving);

// The names of the dialogs' filters.
enum class FileKind { Text, Zeltra, Word, Excel, Zlt, All };
QString FilterName(FileKind kind);

// --- Messages ---

// Start or "Zieldatei löschen" with a file field left empty (field is
// Caption::SourceFile or Caption::TargetFile); the message is titled with
// the field's caption.
QString FieldUndefined(Caption field);

// On standard error when the program cannot catch the signals that end it.
QString SignalsNotCaught();

// Before a file under the target name is replaced: which file, and what
// would replace it (the source, encrypted or decrypted).
QString ReplaceQuestion(const std::string& target, const std::string& source, bool decrypting);

// Before source (a path) is encrypted with the key setting everybody has:
// anyone with Zeltra could open the result.
QString KnownDefaultQuestion(const std::string& source);

// Before "Zieldatei löschen" deletes file (a path), which this window did
// not write in this session or which changed since: its content may exist
// nowhere else.
QString DeleteQuestion(const std::string& file);

// The desktop could not open a decrypted file; the file stays.
QString OpenFailedNotice(const std::string& file);

// A run cancelled after its result had its name: the result (a path) is
// complete and stays; a decrypted one is not opened.
QString CancelledAfterNamingNotice(const std::string& target);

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
