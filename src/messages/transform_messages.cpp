#include "transform_messages.h"

#include <cerrno>
#include <cstring>

#include "keystream.h"

namespace zeltra {

std::string DescribeSystemError(int systemError)
{
    switch (systemError) {
    case 0: return {};
    case ENOENT: return "Datei oder Ordner nicht gefunden";
    case EACCES:
    case EPERM: return "Zugriff verweigert";
    case ENOSPC: return "Kein Speicherplatz mehr auf dem Datenträger";
    case EDQUOT: return "Speicherkontingent überschritten";
    case EISDIR: return "Ist ein Ordner";
    case ENOTDIR: return "Ein Teil des Pfades ist kein Ordner";
    case EROFS: return "Der Datenträger ist schreibgeschützt";
    case EIO: return "Ein- oder Ausgabefehler";
    case ENAMETOOLONG: return "Der Name ist zu lang";
    case EFBIG: return "Die Datei ist zu groß";
    case EXDEV: return "Quelle und Ziel liegen auf verschiedenen Datenträgern";
    case EBUSY:
    case ETXTBSY: return "Die Datei ist in Gebrauch";
    case ENOTEMPTY: return "Der Ordner ist nicht leer";
    case EEXIST: return "Die Datei ist schon vorhanden";
    case ELOOP: return "Zu viele symbolische Verknüpfungen";
    case EMFILE:
    case ENFILE: return "Zu viele offene Dateien";
    case ENOMEM: return "Nicht genug Arbeitsspeicher";
    default: return std::strerror(systemError);
    }
}

namespace {

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

std::string Headline(TransformError error, const std::string& source, const std::string& target)
{
    switch (error) {
    case TransformError::None: return {};
    case TransformError::WrongKey: return "Walzenstellung oder Schlüssel sind falsch";
    case TransformError::MissingRotorLetter:
        return "Die Walzenstellung ist unvollständig: jede der sechs Walzen braucht einen Buchstaben.";
    case TransformError::KeyTextTooLong:
        return "Der Schlüssel ist zu lang: er darf höchstens " + std::to_string(MAX_KEY_TEXT_LENGTH) +
               " Zeichen haben.";
    case TransformError::SourceMissing: return "Die Quelldatei " + Quoted(source) + " wurde nicht gefunden.";
    case TransformError::SourceNotRegular: return "Die Quelldatei " + Quoted(source) + " ist keine gewöhnliche Datei.";
    case TransformError::SourceUnreadable: return "Die Quelldatei " + Quoted(source) + " kann nicht gelesen werden.";
    case TransformError::NotZltFile: return "Die Datei " + Quoted(source) + " ist keine gültige Zeltra-Datei (zlt).";
    case TransformError::SameFile: return "Quelldatei und Zieldatei sind dieselbe Datei: " + Quoted(source) + ".";
    case TransformError::TargetNotRegular:
        return "Die Zieldatei " + Quoted(target) + " ist keine gewöhnliche Datei und wird nicht ersetzt.";
    case TransformError::NotReplaced:
        return "Die Datei " + Quoted(target) + " existiert bereits und wurde nicht ersetzt.";
    case TransformError::TargetNotWritable: return "Die Zieldatei " + Quoted(target) + " kann nicht angelegt werden.";
    case TransformError::WriteFailed:
        return "Die Zieldatei " + Quoted(target) + " konnte nicht vollständig geschrieben werden.";
    case TransformError::SourceChanged:
        return "Die Quelldatei " + Quoted(source) + " wurde während der Schlüsselung verändert.";
    case TransformError::CommitFailed: return "Die Zieldatei " + Quoted(target) + " konnte nicht gespeichert werden.";
    case TransformError::FolderSyncFailed:
        return "Die Zieldatei " + Quoted(target) +
               " wurde gespeichert, aber ihr Ordner konnte nicht sicher auf den Datenträger geschrieben werden.";
    case TransformError::Interrupted: return "Die Schlüsselung wurde abgebrochen.";
    }
    return {};
}

} // namespace

std::string DescribeError(const TransformStatus& status, const std::string& source, const std::string& target)
{
    std::string text = Headline(status.error, source, target);
    const std::string reason = DescribeSystemError(status.systemError);
    if (!reason.empty()) {
        text += " (" + reason + ")";
    }
    if (status.error == TransformError::WriteFailed || status.error == TransformError::CommitFailed ||
        status.error == TransformError::SourceChanged || status.error == TransformError::Interrupted) {
        text += " Es wurde keine Zieldatei angelegt; eine vorhandene Datei blieb unverändert.";
    }
    return text;
}

} // namespace zeltra
