// SPDX-License-Identifier: GPL-3.0-or-later
#include "transform_messages.h"

#include <cerrno>
#include <optional>

#include "key/keystream.h"
#include "path_helpers.h"

namespace zeltra {
namespace {

// The errors a file tool meets, as a noun phrase and as the clause that
// gives the reason in a message.
struct SystemErrorText {
    int error;
    const char* noun;
    const char* clause;
};

constexpr SystemErrorText SYSTEM_ERRORS[] = {
    {ENOENT, "Datei oder Ordner nicht gefunden", "weil es die Datei oder einen Ordner ihres Pfades nicht gibt"},
    {EACCES, "Zugriff verweigert", "weil der Zugriff verweigert wurde"},
    {EPERM, "Zugriff verweigert", "weil der Zugriff verweigert wurde"},
    {ENOSPC, "Kein Speicherplatz mehr auf dem Datenträger", "weil auf dem Datenträger kein Platz mehr ist"},
    {EDQUOT, "Speicherkontingent überschritten", "weil das Speicherkontingent überschritten ist"},
    {EISDIR, "Ist ein Ordner", "weil sie ein Ordner ist"},
    {ENOTDIR, "Ein Teil des Pfades ist kein Ordner", "weil ein Teil des Pfades kein Ordner ist"},
    {EROFS, "Der Datenträger ist schreibgeschützt", "weil der Datenträger schreibgeschützt ist"},
    {EIO, "Ein- oder Ausgabefehler", "weil beim Lesen oder Schreiben des Datenträgers ein Fehler auftrat"},
    {ENAMETOOLONG, "Der Name ist zu lang", "weil der Name zu lang ist"},
    {EFBIG, "Die Datei ist zu groß", "weil die Datei zu groß wird"},
    {EOVERFLOW, "Die Datei ist zu groß", "weil die Datei zu groß ist"},
    {EXDEV, "Quelle und Ziel liegen auf verschiedenen Datenträgern",
     "weil Quelle und Ziel auf verschiedenen Datenträgern liegen"},
    {EBUSY, "Die Datei ist in Gebrauch", "weil die Datei in Gebrauch ist"},
    {ETXTBSY, "Die Datei ist in Gebrauch", "weil die Datei in Gebrauch ist"},
    {ENOTEMPTY, "Der Ordner ist nicht leer", "weil der Ordner nicht leer ist"},
    {EEXIST, "Die Datei ist schon vorhanden", "weil die Datei schon vorhanden ist"},
    {ELOOP, "Zu viele symbolische Verknüpfungen", "weil der Pfad zu viele symbolische Verknüpfungen enthält"},
    {EMFILE, "Zu viele offene Dateien", "weil zu viele Dateien offen sind"},
    {ENFILE, "Zu viele offene Dateien", "weil zu viele Dateien offen sind"},
    {ENOMEM, "Nicht genug Arbeitsspeicher", "weil der Arbeitsspeicher nicht reicht"},
    {EPIPE, "Das lesende Programm ist beendet", "weil das Programm, das die Ausgabe lesen sollte, beendet ist"},
    {EBADF, "Die Datei ist nicht geöffnet", "weil die Datei nicht geöffnet ist"},
    {EINVAL, "Ungültiger Wert", "weil das System einen Wert als ungültig ablehnte"},
    {EAGAIN, "Die Datei ist gerade nicht bereit", "weil die Datei gerade nicht bereit ist"},
    {EINTR, "Unterbrochen", "weil der Vorgang unterbrochen wurde"},
    {ENXIO, "Gerät nicht vorhanden", "weil es das Gerät nicht gibt"},
    {ENODEV, "Gerät nicht vorhanden", "weil es das Gerät nicht gibt"},
    {ESPIPE, "Die Datei lässt sich nur der Reihe nach lesen", "weil sich die Datei nur der Reihe nach lesen lässt"},
    {ESTALE, "Die Netzwerkdatei ist nicht mehr gültig", "weil die Datei im Netzwerk nicht mehr gültig ist"},
    {ETIMEDOUT, "Zeitüberschreitung", "weil der Datenträger nicht rechtzeitig antwortete"},
    {EOPNOTSUPP, "Vom Dateisystem nicht unterstützt", "weil das Dateisystem diesen Vorgang nicht unterstützt"},
    {ENOLCK, "Keine Sperre möglich", "weil keine Sperre mehr möglich ist"},
};

const SystemErrorText* TextOf(int systemError)
{
    for (const SystemErrorText& text : SYSTEM_ERRORS) {
        if (text.error == systemError) {
            return &text;
        }
    }
    return nullptr;
}

std::string Quoted(const std::string& path)
{
    return "„" + path + "“";
}

constexpr const char* NOTHING_LEFT = " Es wurde keine Zieldatei angelegt; eine vorhandene Datei blieb unverändert.";
constexpr const char* OUTPUT_INCOMPLETE = " Was die Standardausgabe bis dahin erhielt, ist unvollständig.";

// The subject of a sentence about the source or the target: the file by
// its name, or the standard stream it is.
struct Subjects {
    std::string source;     // "Die Quelldatei „…“"
    std::string sourceFile; // "Die Datei „…“"
    std::string target;     // "Die Zieldatei „…“"
};

Subjects SubjectsOf(const std::string& source, const std::string& target, StreamEnds streams)
{
    const std::string input = "Die Standardeingabe";
    return {streams.sourceIsStandardInput ? input : "Die Quelldatei " + Quoted(source),
            streams.sourceIsStandardInput ? input : "Die Datei " + Quoted(source),
            streams.targetIsStandardOutput ? "Die Standardausgabe" : "Die Zieldatei " + Quoted(target)};
}

// What happened, without a full stop: the reason follows as a clause.
std::string Headline(TransformError error, const std::string& source, const std::string& target, StreamEnds streams)
{
    const Subjects the = SubjectsOf(source, target, streams);
    switch (error) {
    case TransformError::None: return {};
    case TransformError::WrongKey: return "Walzenstellung oder Schlüssel sind falsch";
    case TransformError::MissingRotorLetter:
        return "Die Walzenstellung ist unvollständig: Jede der sechs Walzen braucht einen Buchstaben";
    case TransformError::KeyTextTooLong:
        return "Der Schlüssel ist zu lang: Er darf höchstens " + GroupedNumber(MAX_KEY_TEXT_LENGTH) + " Zeichen haben";
    case TransformError::SourceMissing: return the.source + " wurde nicht gefunden";
    case TransformError::SourceNotRegular: return the.source + " ist keine gewöhnliche Datei";
    case TransformError::SourceUnreadable: return the.source + " kann nicht gelesen werden";
    case TransformError::NotZltFile: return the.sourceFile + " ist keine gültige zlt-Datei";
    case TransformError::SameFile: return "Quelldatei und Zieldatei sind dieselbe Datei: " + Quoted(source);
    case TransformError::TargetNotRegular: return the.target + " ist keine gewöhnliche Datei und wird nicht ersetzt";
    case TransformError::NotReplaced: return TargetExists(target) + " und wurde nicht ersetzt";
    case TransformError::TargetNotWritable: return the.target + " kann nicht angelegt werden";
    case TransformError::WriteFailed: return the.target + " konnte nicht vollständig geschrieben werden";
    case TransformError::SourceChanged: return the.source + " wurde während der Schlüsselung verändert";
    case TransformError::CommitFailed: return the.target + " konnte nicht gespeichert werden";
    case TransformError::TargetNameNotAllowed: return {}; // NameNotAllowedOnMedium
    case TransformError::FolderSyncFailed:
        return the.target +
               " wurde gespeichert, aber ihr Ordner konnte nicht sicher auf den Datenträger geschrieben werden";
    case TransformError::AttributesFailed:
        return the.target + " wurde gespeichert, aber ihre Zugriffsrechte konnten nicht vollständig gesetzt werden";
    case TransformError::Interrupted: return "Die Schlüsselung wurde abgebrochen";
    }
    return {};
}

// What to do next, where there is something to do; each sentence starts
// with a blank. Standard output, written as the bytes come, keeps what it
// got: there is no target file that was not made.
std::string NextStep(TransformError error, StreamEnds streams)
{
    const char* const nothingLeft = streams.targetIsStandardOutput ? OUTPUT_INCOMPLETE : NOTHING_LEFT;
    switch (error) {
    case TransformError::SourceMissing: return " Prüfen Sie Namen und Ordner der Datei.";
    case TransformError::SourceNotRegular: return " Wählen Sie eine Datei, keinen Ordner und kein Gerät.";
    case TransformError::NotZltFile: return " Entschlüsseln lassen sich nur Dateien, die Zeltra verschlüsselt hat.";
    case TransformError::SameFile:
    case TransformError::TargetNotRegular: return " Wählen Sie eine andere Zieldatei.";
    case TransformError::TargetNotWritable:
        return " Prüfen Sie, ob es den Ordner gibt und ob Sie darin schreiben dürfen.";
    case TransformError::TargetNameNotAllowed: return " Wählen Sie einen anderen Namen für die Zieldatei.";
    case TransformError::WriteFailed:
    case TransformError::CommitFailed:
    case TransformError::Interrupted: return nothingLeft;
    case TransformError::SourceChanged:
        return std::string(nothingLeft) + " Starten Sie die Schlüsselung erneut, wenn die Datei fertig ist.";
    case TransformError::AttributesFailed: return " Prüfen Sie, wer die Datei lesen darf.";
    default: return {};
    }
}

// The first character of a file name shown escaped (Printable) that FAT,
// exFAT and NTFS refuse. Printable writes a backslash as "\\" and begins its
// own escapes ("\x0a", "\u{202e}") with a single one, whose other
// characters are none of those.
std::optional<char> RefusedCharacterShown(const std::string& shown)
{
    const std::size_t slash = shown.rfind('/');
    const std::string name = slash == std::string::npos ? shown : shown.substr(slash + 1);
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\') {
            if (i + 1 < name.size() && name[i + 1] == '\\') {
                return '\\';
            }
            continue;
        }
        if (const auto refused = RefusedNameCharacter(name.substr(i, 1))) {
            return refused;
        }
    }
    return std::nullopt;
}

} // namespace

bool NamesTheSource(TransformError error)
{
    switch (error) {
    case TransformError::SourceMissing:
    case TransformError::SourceNotRegular:
    case TransformError::SourceUnreadable:
    case TransformError::NotZltFile:
    case TransformError::SameFile:
    case TransformError::SourceChanged: return true;
    default: return false;
    }
}

std::string NameNotAllowedOnMedium(const std::string& target)
{
    const std::optional<char> refused = RefusedCharacterShown(target);
    const std::string character = !refused          ? "ein Zeichen dieses Namens"
                                  : *refused == '"' ? "das gerade Anführungszeichen"
                                                    : "das Zeichen „" + std::string(1, *refused) + "“";
    return "Die Zieldatei " + Quoted(target) +
           " kann auf diesem Datenträger nicht angelegt werden: Sein Dateisystem "
           "erlaubt " +
           character + " in Dateinamen nicht.";
}

std::string TargetExists(const std::string& target)
{
    return "Die Datei " + Quoted(target) + " existiert bereits";
}

std::string GroupedNumber(std::uint64_t number)
{
    std::string digits = std::to_string(number);
    if (digits.size() < 5) {
        return digits;
    }
    for (std::size_t i = digits.size(); i > 3; i -= 3) {
        digits.insert(i - 3, "\u202F");
    }
    return digits;
}

std::string DescribeSystemError(int systemError)
{
    if (systemError == 0) {
        return {};
    }
    const SystemErrorText* text = TextOf(systemError);
    return text != nullptr ? text->noun : "Systemfehler Nr. " + std::to_string(systemError);
}

std::string DescribeSystemErrorClause(int systemError)
{
    if (systemError == 0) {
        return {};
    }
    const SystemErrorText* text = TextOf(systemError);
    return text != nullptr ? text->clause : "weil der Systemfehler Nr. " + std::to_string(systemError) + " auftrat";
}

std::string DescribeError(const TransformStatus& status, const std::string& source, const std::string& target,
                          StreamEnds streams)
{
    if (status.error == TransformError::TargetNameNotAllowed) {
        // The system's reason ("no such file") is what misleads here.
        return NameNotAllowedOnMedium(target) + NextStep(status.error, streams);
    }
    std::string text = Headline(status.error, source, target, streams);
    if (text.empty() || status.error == TransformError::WrongKey) {
        return text;
    }
    const std::string reason = DescribeSystemErrorClause(status.systemError);
    if (!reason.empty()) {
        text += ", " + reason;
    }
    return text + "." + NextStep(status.error, streams);
}

} // namespace zeltra
