// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_texts.h"

#include "dialog_texts.h"
#include "path_helpers.h"
#include "printable.h"
#include "transform_messages.h"

namespace zeltra::texts {

namespace {

// A path or name as a message shows it, in „…“, with the characters that
// could hide or reorder text escaped.
QString Quoted(const std::string& text)
{
    // Printable works on the UTF-8 bytes before they become a QString, so the escaping sees the
    // text exactly as the core holds it. The „ and “ marks then surround the escaped result.
    return QStringLiteral("„%1“").arg(QString::fromStdString(Printable(text)));
}

// FileNameOf reduces the path in the native path style before quoting. Messages that need the
// whole path call Quoted directly.
QString QuotedName(const std::string& path)
{
    return Quoted(FileNameOf(path, PathStyle::Native));
}

} // namespace

QString Title()
{
    return QStringLiteral("Zeltra");
}

QString CaptionOf(Caption caption)
{
    // Each enumerator maps to exactly one caption.
    switch (caption) {
    case Caption::FileMenu: return QStringLiteral("Datei");
    case Caption::SourceFile: return QStringLiteral("Quelldatei");
    case Caption::TargetFile: return QStringLiteral("Zieldatei");
    case Caption::Quit: return QStringLiteral("Beenden");
    case Caption::PowerOff: return QStringLiteral("Ausschalten");
    case Caption::NewRotorSetting: return QStringLiteral("Neue Walzenstellung");
    case Caption::RotorGenerator: return QStringLiteral("Generator Walze");
    case Caption::TimeGenerator: return QStringLiteral("Generator Zeit");
    case Caption::DeleteTarget: return QStringLiteral("Zieldatei löschen");
    case Caption::KeyDepth: return QStringLiteral("Schlüsseltiefe");
    case Caption::Heading: return QStringLiteral("Zeltra I");
    case Caption::RotorDigits: return QStringLiteral("Eingabe der Walzennummern");
    case Caption::RotorLetters: return QStringLiteral("Eingabe der Walzenstellung");
    case Caption::Key: return QStringLiteral("Schlüssel");
    case Caption::HideInput: return QStringLiteral("Eingaben verbergen");
    case Caption::StartProgram: return QStringLiteral("Programm starten");
    case Caption::AutoDelete: return QStringLiteral("Zieldatei auto löschen");
    }
    // Reached only for a value no case names, such as one cast from an integer; it gives an empty
    // caption.
    return {};
}

QString VersionLine()
{
    // ZELTRA_VERSION has to expand to a string literal, because it is joined to the literal by
    // concatenation at compile time.
    return QStringLiteral("Version " ZELTRA_VERSION);
}

QString RotorBoxName(std::size_t number)
{
    // arg writes the number in decimal, so 3 gives "Walze 3". The value is not checked against the
    // range 1 to 6.
    return QStringLiteral("Walze %1").arg(number);
}

QString RotorDigitBoxName(std::size_t number)
{
    return QStringLiteral("Walzennummer %1").arg(number);
}

QString StartCaption(bool decrypting)
{
    return decrypting ? QStringLiteral("Entschlüsselung Starten") : QStringLiteral("Verschlüsselung Starten");
}

// percent is not checked, so 42 gives "Schlüsselung läuft 42 %". The trailing % has no digit after
// it, so arg leaves it alone.
QString RunningCaption(int percent)
{
    return QStringLiteral("Schlüsselung läuft %1 %").arg(percent);
}

QString CancelTip()
{
    return QStringLiteral("Esc oder Klick bricht ab");
}

QString ProgramHelp()
{
    // A fixed text; its last line ends in a newline.
    return QStringLiteral("Aufruf: zeltra [DATEI]\n"
                          "Öffnet das Fenster von Zeltra, das Dateien im zlt-Format verschlüsselt und "
                          "entschlüsselt.\n"
                          "DATEI wird zur Quelldatei. Eine Datei namens „--help“ öffnen Sie mit "
                          "„zeltra ./--help“.\n"
                          "\n"
                          "  --help     zeigt diese Hilfe\n"
                          "  --version  zeigt die Version\n"
                          "\n"
                          "Für die Kommandozeile gibt es zeltra-cli.\n"
                          "Ausführlich: man zeltra\n");
}

QString CancellingCaption()
{
    return QStringLiteral("Schlüsselung wird abgebrochen");
}

QString EndingCaption()
{
    return QStringLiteral("Zeltra wird beendet");
}

QString DialogTitle(bool saving)
{
    // saving true titles the target's dialog, false the source's.
    return saving ? QStringLiteral("Zeltra - Zieldatei speichern") : QStringLiteral("Zeltra - Quelldatei öffnen");
}

QString FilterName(FileKind kind)
{
    // All takes its wording from dialog_texts::AllFiles rather than a literal of its own.
    switch (kind) {
    case FileKind::Text: return QStringLiteral("Text-Dateien");
    case FileKind::Zeltra: return QStringLiteral("Zeltra-Dateien");
    case FileKind::Word: return QStringLiteral("Word-Dateien");
    case FileKind::Excel: return QStringLiteral("Excel-Dateien");
    case FileKind::Zlt: return QStringLiteral("ZLT-Dateien");
    case FileKind::All: return dialog_texts::AllFiles();
    }
    return {};
}

QString FieldUndefined(Caption field)
{
    // Any caption other than SourceFile gets the output-file message, including TargetFile and any
    // unexpected value.
    return field == Caption::SourceFile ? QStringLiteral("Die Eingabedatei ist nicht definiert")
                                        : QStringLiteral("Die Ausgabedatei ist nicht definiert");
}

QString SignalsNotCaught()
{
    return QStringLiteral("Zeltra: Signale zum Beenden können nicht abgefangen werden.");
}

QString ReplaceQuestion(const std::string& target, const std::string& source, bool decrypting)
{
    // replacement keeps its own %1 for the source. That %1 is filled first, and the finished
    // phrase then fills the question's %1. arg does not scan inserted text again, so a % in a file
    // name stays literal.
    const QString replacement = decrypting ? QStringLiteral("die entschlüsselte Fassung der zlt-Datei %1")
                                           : QStringLiteral("die verschlüsselte Fassung von %1");
    // The target is escaped with Printable but not quoted here; TargetExists supplies the opening
    // sentence around it.
    return QString::fromStdString(TargetExists(Printable(target))) +
           QStringLiteral(". Soll sie durch %1 ersetzt werden?").arg(replacement.arg(Quoted(source)));
}

QString KnownDefaultQuestion(const std::string& source)
{
    // Names only the source's file name, not its folder.
    return QStringLiteral("Die Datei %1 wird mit der bekannten Vorgabe verschlüsselt; jeder mit Zeltra kann sie "
                          "öffnen. Trotzdem verschlüsseln?")
        .arg(QuotedName(source));
}

QString DeleteQuestion(const std::string& file)
{
    // Unlike the re-encryption questions, this one quotes the whole path, so the file is named
    // exactly.
    return QStringLiteral("Zeltra hat die Datei %1 in dieser Sitzung nicht geschrieben, oder sie wurde seitdem "
                          "verändert. Soll sie trotzdem gelöscht werden?")
        .arg(Quoted(file));
}

QString OpenFailedNotice(const std::string& file)
{
    return QStringLiteral("Die Datei %1 ist entschlüsselt, ließ sich aber nicht öffnen: Ihr ist kein Programm "
                          "zugeordnet, oder das Programm konnte nicht gestartet werden.")
        .arg(Quoted(file));
}

QString CancelledAfterNamingNotice(const std::string& target)
{
    return QStringLiteral("Die Schlüsselung wurde abgebrochen, als die Zieldatei %1 schon vollständig geschrieben "
                          "war. Sie bleibt.")
        .arg(Quoted(target));
}

QString ReencryptQuestion(const std::string& file, const std::string& zlt, ZltFileNow now, const std::string& target)
{
    // changed ends with a blank so that the next sentence can follow it directly. intoNewFile is
    // built once because three cases end with it.
    const QString changed =
        QStringLiteral("Die Datei %1 wurde nach dem Entschlüsseln geändert.").arg(QuotedName(file)) + u' ';
    const QString intoNewFile =
        QStringLiteral("Sollen die Änderungen in die neue Datei %1 verschlüsselt werden?").arg(QuotedName(target));
    switch (now) {
    // The zlt file is still the one decrypted, so the question names target as where the changes
    // go back.
    case ZltFileNow::AsDecrypted:
        return changed +
               QStringLiteral("Sollen die Änderungen wieder in %1 verschlüsselt werden?").arg(QuotedName(target));
    // In this case and the next two, zlt is named as what happened to the old file, and target as
    // the new file the changes would go into.
    case ZltFileNow::Changed:
        return changed +
               QStringLiteral("%1 wurde inzwischen selbst verändert und bleibt, wie es ist.").arg(QuotedName(zlt)) +
               u' ' + intoNewFile;
    case ZltFileNow::Gone:
        return changed + QStringLiteral("%1 gibt es nicht mehr.").arg(QuotedName(zlt)) + u' ' + intoNewFile;
    case ZltFileNow::TakenByAnotherOne:
        return changed + QStringLiteral("In %1 kommen schon die Änderungen einer anderen Datei.").arg(QuotedName(zlt)) +
               u' ' + intoNewFile;
    }
    // Reached only for a value no case names; it asks about the new file without saying why.
    return changed + intoNewFile;
}

QString StaysUnencrypted(const std::string& file)
{
    return QStringLiteral("Die Datei %1 bleibt unverschlüsselt.").arg(Quoted(file));
}

QString OnlyCopiesStay(const std::vector<std::string>& files)
{
    // One file gets a single sentence in the singular. Two or more files get the plural sentence
    // and then a list. An empty vector also takes the plural branch and gives the heading with no
    // entries.
    if (files.size() == 1) {
        return QStringLiteral("Die Datei %1 bleibt unverschlüsselt: Die zlt-Datei, aus der sie entschlüsselt wurde, "
                              "gibt es nicht mehr oder sie wurde inzwischen verändert, und sonst steht ihr Inhalt "
                              "nirgends.")
            .arg(Quoted(files.front()));
    }
    QString text = QStringLiteral("Diese Dateien bleiben unverschlüsselt: Die zlt-Dateien, aus denen sie "
                                  "entschlüsselt wurden, gibt es nicht mehr oder sie wurden inzwischen verändert, "
                                  "und sonst steht ihr Inhalt nirgends.\n");
    for (const std::string& file : files) {
        // A blank line separates the heading from the list, and each file gets a line of its own
        // with its whole path quoted.
        text += u'\n' + Quoted(file);
    }
    return text;
}

QString ReencryptedElsewhere(const std::string& file, const std::string& asked, const std::string& written)
{
    // The multi-argument arg fills %1, %2 and %3 in order: file, then written, then asked. That
    // order matches the sentence "in written instead of in asked".
    return QStringLiteral("Die Änderungen an %1 stehen in %2 statt in %3: Diese Datei wurde inzwischen angelegt "
                          "oder verändert und bleibt, wie sie ist.")
        .arg(QuotedName(file), QuotedName(written), QuotedName(asked));
}

QString ReencryptFailed(const std::string& file, const std::string& reason)
{
    // reason is inserted as given, after an empty line, without Printable or quotes.
    return QStringLiteral("Die Datei %1 konnte nicht wieder verschlüsselt werden und bleibt unverschlüsselt.\n\n%2")
        .arg(Quoted(file), QString::fromStdString(reason));
}

QString ReencryptedNotDeleted(const std::string& file, const std::string& written, const std::string& reason)
{
    // Both paths are quoted in full; reason follows after an empty line, unescaped.
    return QStringLiteral("Die Datei %1 ist wieder verschlüsselt in %2, ließ sich aber nicht löschen und bleibt "
                          "unverschlüsselt.\n\n%3")
        .arg(Quoted(file), Quoted(written), QString::fromStdString(reason));
}

} // namespace zeltra::texts
