// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_texts.h"

#include <csignal>

#include "interrupt.h"
#include "key/key_entry.h"
#include "printable.h"
#include "transform_messages.h"
#include "version_text.h"

namespace zeltra::cli::texts {
namespace {

std::string Quoted(const std::string& text)
{
    return "„" + Printable(text) + "“";
}

// Names joined as German lists them: "a, b oder c".
std::string Alternatives(const std::vector<std::string>& names, const std::string& last)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            text += i + 1 < names.size() ? ", " : " " + last + " ";
        }
        text += names[i];
    }
    return text;
}

std::string DepthList()
{
    std::vector<std::string> depths;
    for (const int depth : KEY_DEPTHS) {
        depths.push_back(std::to_string(depth));
    }
    return Alternatives(depths, "oder");
}

std::string SettingFileName(const std::string& path)
{
    return path == "-" ? "Die Einstellungsdatei auf der Standardeingabe" : "Die Einstellungsdatei " + Quoted(path);
}

// A size in the largest unit that leaves a whole number of at least one,
// rounded: "171 MB", "12 kB", "5 Bytes".
std::string SizeText(std::uint64_t bytes)
{
    constexpr std::uint64_t KB = 1000;
    constexpr std::uint64_t MB = 1000 * KB;
    if (bytes >= MB) {
        return GroupedNumber((bytes + MB / 2) / MB) + " MB";
    }
    if (bytes >= KB) {
        return GroupedNumber((bytes + KB / 2) / KB) + " kB";
    }
    return std::to_string(bytes) + (bytes == 1 ? " Byte" : " Bytes");
}

// The word --pruefen gives for a source.
const char* CheckVerdict(TransformError result)
{
    switch (result) {
    case TransformError::None: return "passt";
    case TransformError::WrongKey: return "passt nicht";
    case TransformError::NotZltFile: return "keine zlt-Datei";
    default: return "Dateifehler";
    }
}

// A signal as the person knows it: the keys at the terminal, or who sends
// it; without a full stop.
std::string Ended(int signal)
{
    switch (signal) {
    case SIGINT: return "Abgebrochen (Strg+C)";
    case SIGQUIT: return "Abgebrochen (Strg+\\, SIGQUIT)";
    case SIGHUP: return "Beendet (SIGHUP, das Terminal wurde geschlossen)";
    case SIGTERM: return "Beendet (SIGTERM, vom System oder einem anderen Programm)";
    default: return "Beendet (" + SignalName(signal) + ")";
    }
}

} // namespace

std::string UnknownOption(const std::string& option, const std::string& argument)
{
    return "Die Option " + Quoted(option) + " gibt es nicht. " + FileNameHint(argument);
}

std::string AmbiguousOption(const std::string& option, const std::vector<std::string>& meanings)
{
    return "Die Option " + Quoted(option) + " ist mehrdeutig: Sie kann " + Alternatives(meanings, "oder") +
           " bedeuten.";
}

std::string ValueNotTaken(const std::string& option)
{
    return "Die Option " + Printable(option) + " erwartet keinen Wert.";
}

std::string ValueMissing(const std::string& option)
{
    return "Die Option " + Printable(option) + " braucht einen Wert.";
}

std::string FileNameHint(const std::string& argument)
{
    const std::string name = Printable(argument);
    return "Ist „" + name + "“ ein Dateiname, schreiben Sie „--“ davor (zeltra-cli -- " + name + ") oder „./" + name +
           "“.";
}

std::string HelpPointer()
{
    return "Eine Übersicht aller Optionen zeigt „zeltra-cli --help“.";
}

std::string Exclusive(const std::string& first, const std::string& second)
{
    return first + " und " + second + " schließen einander aus.";
}

std::string OneTarget()
{
    return "ein ZIEL";
}

std::string ExtensionRefused(const std::string& option, const std::string& value)
{
    return option + " nimmt höchstens drei Zeichen der Zeichentabelle Windows-1252 an, nicht " + Quoted(value) + ".";
}

std::string FolderNameMissing(const std::string& option)
{
    return option + " braucht einen Ordnernamen.";
}

std::string PrintsTheRotorKeyOnly(const std::string& option)
{
    return option + " gibt den Schlüssel aus, der aus Walzenstellung, Walzennummern und Schlüsseltiefe folgt, und "
                    "nimmt keinen anderen an.";
}

std::string PrintKeyTakesNoFiles(const std::string& option)
{
    return option + " nimmt keine Dateien an.";
}

std::string OnlyWhenTransforming(const std::string& option, const std::string& action)
{
    return option + " gilt nur beim Ver- oder Entschlüsseln einer Datei, nicht bei " + action + ".";
}

std::string OnlyWhenEncrypting(const std::string& option)
{
    return option + " gilt nur beim Verschlüsseln.";
}

std::string EmptyFileName()
{
    return "Ein leerer Dateiname ist nicht erlaubt.";
}

std::string RotorLettersInTheSettingFile(const std::string& option, const std::string& settingOption)
{
    return option + " und " + settingOption +
           " schließen einander aus, denn die Walzenstellung steht in der Einstellungsdatei.";
}

std::string RotorDigitsInTheSettingFile(const std::string& option, const std::string& settingOption)
{
    return option + " und " + settingOption +
           " schließen einander aus, denn die Walzennummern stehen in der Einstellungsdatei.";
}

std::string BothFromStandardInput(const std::string& settingOption, const std::string& keyOption)
{
    return settingOption + " und " + keyOption + " können nicht beide von der Standardeingabe lesen.";
}

std::string CheckWritesNothing(const std::string& checkOption, const std::string& folderOption)
{
    return checkOption + " schreibt nichts und nimmt keinen Zielordner (" + folderOption + ") an.";
}

std::string NoSource()
{
    return "Keine Quelldatei angegeben.";
}

std::string TooManyFiles()
{
    return "Zu viele Dateien angegeben: erwartet werden QUELLE und höchstens ein ZIEL.";
}

std::string StandardInputOnlyAlone()
{
    return "Die Standardeingabe („-“) ist nur als einzige QUELLE ohne --mehrere und --pruefen möglich.";
}

std::string StandardInputForOnePurpose()
{
    return "Die Standardeingabe kann nicht zugleich QUELLE und Schlüssel oder Einstellungsdatei sein; "
           "--schluessel-abfragen fragt den Schlüssel im Terminal ab.";
}

std::string TargetFolderNeedsASourceName(const std::string& option)
{
    return option + " braucht einen Namen der QUELLE und ist mit der Standardeingabe nicht möglich.";
}

std::string NotUtf8(const std::string& name)
{
    return name + " ist kein gültiger UTF-8-Text.";
}

std::string NotSixCharacters(const std::string& name, std::size_t length)
{
    return name + " braucht genau sechs Zeichen, nicht " + std::to_string(length) + ".";
}

std::string NotSixDigits(const std::string& name)
{
    return name + " braucht genau sechs Ziffern von 0 bis 9.";
}

std::string DepthRefused(const std::string& name, const std::optional<std::string>& value)
{
    const std::string valid = name + " muss " + DepthList() + " sein";
    return value ? valid + ", nicht " + Quoted(*value) + "." : valid + ".";
}

std::string CannotBeRead(int systemError)
{
    return "kann nicht gelesen werden, " + DescribeSystemErrorClause(systemError) + ".";
}

std::string KeyFileRefused(const std::string& path, const std::string& reason)
{
    const std::string name = path == "-" ? "Die Standardeingabe" : "Die Schlüsseldatei " + Quoted(path);
    return name + " " + reason;
}

std::string KeyFileNotUtf8()
{
    return "enthält keinen gültigen UTF-8-Text.";
}

std::string KeyFileEmpty()
{
    return "enthält keinen Schlüssel. Für den leeren Schlüssel gibt es --leerer-schluessel.";
}

std::string TypedKeyNotUtf8()
{
    return "Der eingegebene Schlüssel ist kein gültiger UTF-8-Text.";
}

std::string NoKeyTyped()
{
    return "Es wurde kein Schlüssel eingegeben.";
}

std::string KeyPrompt(bool repeated)
{
    return repeated ? "Schlüssel wiederholen: " : "Schlüssel: ";
}

std::string NoTerminalToAsk()
{
    return "Der Schlüssel kann nicht abgefragt werden, weil zeltra-cli an keinem Terminal läuft. Geben Sie ihn mit "
           "--schluessel-datei oder in einer Einstellungsdatei an.";
}

std::string KeyPromptInterrupted(int signal)
{
    return Received(signal) + " Die Abfrage des Schlüssels wurde abgebrochen.";
}

std::string KeyPromptEnded()
{
    return "Die Abfrage des Schlüssels endete ohne Eingabe.";
}

std::string KeyEntriesDiffer()
{
    return "Die beiden Eingaben des Schlüssels sind verschieden, deshalb wurde nichts geschrieben. Rufen Sie "
           "zeltra-cli erneut auf und geben Sie den Schlüssel zweimal gleich ein.";
}

std::string SettingFileRefused(const std::string& path, const std::string& reason)
{
    return SettingFileName(path) + " " + reason;
}

std::string SettingLineRefused(const std::string& path, int number, const std::string& reason)
{
    return SettingFileName(path) + ", Zeile " + std::to_string(number) + ": " + reason;
}

std::string SettingFileTooLong()
{
    return "ist zu lang.";
}

std::string SettingLineNotUtf8()
{
    return "kein gültiger UTF-8-Text.";
}

std::string SettingLineWithoutEquals()
{
    return std::string("enthält kein „=“ und ist daher keine Angabe der Form NAME=WERT, etwa walzenstellung=") +
           DEFAULT_ROTOR_LETTERS + ".";
}

std::string SettingNameUnknown()
{
    return "unbekannte Angabe vor dem „=“; erlaubt sind walzenstellung, walzennummern, schluesseltiefe und "
           "schluessel (oder walze, nummer, tiefe und kennwort), klein geschrieben und ohne Leerzeichen.";
}

std::string SettingGivenTwice(const std::string& name, int firstLine)
{
    return name + " steht schon in Zeile " + std::to_string(firstLine) + ".";
}

std::string SettingLineMissing(const std::string& name)
{
    return "enthält keine Zeile " + name + "=.";
}

std::string OptionHelp(OptionId option)
{
    switch (option) {
    case OptionId::Walzenstellung: return "sechs Buchstaben (Vorgabe: " + std::string(DEFAULT_ROTOR_LETTERS) + ")";
    case OptionId::Walzennummern: return "sechs Ziffern (Vorgabe: " + std::string(DEFAULT_ROTOR_DIGITS) + ")";
    case OptionId::Schluesseltiefe: return DepthList() + " (Vorgabe: " + std::to_string(DEFAULT_KEY_DEPTH) + ")";
    case OptionId::SchluesselDatei: return "Schlüssel aus DATEI („-“: Standardeingabe)";
    case OptionId::SchluesselAbfragen: return "fragt den Schlüssel im Terminal ab";
    case OptionId::LeererSchluessel: return "der Schlüssel ist leer";
    case OptionId::EinstellungDatei: return "Schlüsseleinstellung aus DATEI („-“: ebenso)";
    case OptionId::Verschluesseln: return "verschlüsselt, was immer der Name sagt";
    case OptionId::Entschluesseln: return "entschlüsselt, was immer der Name sagt";
    case OptionId::Endung: return "Endung im Kopf der zlt-Datei";
    case OptionId::Mehrere: return "jede Datei ist eine QUELLE";
    case OptionId::ZielOrdner: return "gebildete Ziele in ORDNER";
    case OptionId::Pruefen: return "prüft, ob die Schlüsseleinstellung passt";
    case OptionId::Ersetzen: return "ersetzt ein vorhandenes ZIEL ohne Rückfrage";
    case OptionId::Schluessel: return "gibt den Schlüssel aus Walzenstellung, Walzennummern und Schlüsseltiefe aus";
    case OptionId::Leise: return "meldet nur Fehler";
    case OptionId::Help: return "zeigt die Hilfe";
    case OptionId::Version: return "zeigt die Version";
    case OptionId::Count: break;
    }
    return "";
}

std::string UsageLines()
{
    return "Aufruf:\n"
           "  zeltra-cli [OPTION]... QUELLE [ZIEL]\n"
           "  zeltra-cli --mehrere [OPTION]... QUELLE...\n"
           "  zeltra-cli --pruefen [OPTION]... QUELLE...\n"
           "  zeltra-cli --schluessel [OPTION]...\n";
}

std::string SynopsisHelp()
{
    return "Verschlüsselt QUELLE in eine zlt-Datei oder entschlüsselt eine zlt-Datei. Ohne ZIEL wird der Zielname "
           "gebildet. Ein vorhandenes ZIEL wird nur nach Rückfrage oder mit --ersetzen ersetzt. „-“ ist die "
           "Standardein- oder -ausgabe.";
}

std::string KeySettingOptionsHeading()
{
    return "Optionen der Schlüsseleinstellung:";
}

std::string OtherOptionsHeading()
{
    return "Weitere Optionen:";
}

std::string OtherNamesHelp(const std::string& names)
{
    return "Auch verstanden: " + names + ", Umlaute (--prüfen) und eindeutige Abkürzungen (--walzens).";
}

std::string CommandLineIsPublic()
{
    return "Die Kommandozeile (auch -w und -n) sieht jeder Benutzer des Rechners mit ps; eine geheime "
           "Schlüsseleinstellung gehört in eine Datei für -E.";
}

std::string ExitStatusTable()
{
    return "Rückgabewerte:\n"
           "  0    fertig (bei --pruefen: alle passen)\n"
           "  1    Schlüsseleinstellung falsch (bei --pruefen: eine passt nicht)\n"
           "  2    falscher Aufruf, unbrauchbare Schlüsseleingabe oder Einstellungsdatei\n"
           "  3    Datei nicht lesbar, nicht schreibbar oder nicht ersetzt\n"
           "  129  abgebrochen durch SIGHUP (das Terminal wurde geschlossen)\n"
           "  130  abgebrochen durch SIGINT (Strg+C)\n"
           "  131  abgebrochen durch SIGQUIT (Strg+\\)\n"
           "  143  abgebrochen durch SIGTERM\n";
}

std::string ManualPointer()
{
    return "Ausführlich: man zeltra-cli";
}

std::string VersionText()
{
    return zeltra::VersionText("zeltra-cli");
}

std::string Done(bool decrypted, const std::string& source, const std::string& target)
{
    const std::string from = source == "-" ? "Standardeingabe" : Printable(source);
    return (decrypted ? "Entschlüsselt: " : "Verschlüsselt: ") + from + " -> " + Printable(target);
}

std::string AboutSource(const std::string& source, const std::string& message)
{
    return Quoted(source) + ": " + message;
}

std::string Received(int signal)
{
    return Ended(signal) + ".";
}

std::string ReceivedAfterTheResult(int signal, const std::string& target)
{
    const std::string result =
        target == "-" ? "die Standardausgabe schon vollständig geschrieben war"
                      : "die Zieldatei " + Quoted(target) + " schon vollständig gespeichert war; sie bleibt";
    return Ended(signal) + ", als " + result + ".";
}

std::string TargetFolderUnusable(const std::string& folder, int systemError)
{
    return "Der Zielordner " + Quoted(folder) + " kann nicht verwendet werden, " +
           DescribeSystemErrorClause(systemError) + ".";
}

std::string TargetFolderIsNoFolder(const std::string& folder)
{
    return "Der Zielordner " + Quoted(folder) + " ist kein Ordner.";
}

std::string StandardStreamsAreOneFile()
{
    return "Standardeingabe und Standardausgabe sind dieselbe Datei: Sie würde überschrieben, während sie gelesen "
           "wird. Leiten Sie die Ausgabe in eine andere Datei um.";
}

std::string CheckLine(const std::string& source, TransformError result)
{
    return Printable(source) + ": " + CheckVerdict(result);
}

std::string AmountDone(std::uint64_t done, std::uint64_t total)
{
    const int shift = total >= (1u << 20) ? 20 : total >= (1u << 10) ? 10 : 0;
    const char* unit = shift == 20 ? "MiB" : shift == 10 ? "KiB" : "Bytes";
    return std::to_string(done >> shift) + " von " + std::to_string(total >> shift) + " " + unit;
}

std::string LeftoversRemoved(std::size_t count, std::uint64_t bytes)
{
    const std::string removed = count == 1 ? "1 Rest eines abgebrochenen Laufs entfernt"
                                           : GroupedNumber(count) + " Reste abgebrochener Läufe entfernt";
    return removed + " (" + SizeText(bytes) + ")";
}

std::string WrongKey(const std::string& source)
{
    const std::string what = source == "-" ? "Die Standardeingabe wurde nicht entschlüsselt: Die Schlüsseleinstellung "
                                             "passt nicht zu diesen Daten."
                                           : Quoted(source) + " wurde nicht entschlüsselt: Die Schlüsseleinstellung "
                                                              "passt nicht zu dieser Datei.";
    return what + " Prüfen Sie Walzenstellung, Walzennummern, Schlüsseltiefe und Schlüssel.";
}

std::string EncryptStandardInput()
{
    return "Verschlüsselt wird die Standardeingabe mit -e oder mit --endung ENDUNG.";
}

std::string NothingWritten(const std::string& target)
{
    return "Nichts geschrieben; " + Quoted(target) + " bleibt unverändert.";
}

std::string ReplaceWithTheOption()
{
    return "Mit --ersetzen wird sie ohne Rückfrage ersetzt.";
}

std::string ReplaceQuestion(const std::string& target, bool forAll)
{
    return TargetExists(Printable(target)) + ". Ersetzen? " + (forAll ? "[j/N, a = alle, k = keine] " : "[j/N] ");
}

std::string AnswerNotUnderstood(bool forAll)
{
    return forAll ? "Bitte mit j (ja), n (nein), a (alle) oder k (keine) antworten."
                  : "Bitte mit j (ja) oder n (nein) antworten.";
}

std::string EncryptedOutputToATerminal()
{
    return "Verschlüsselte Daten werden nicht auf dem Terminal ausgegeben. Leiten Sie die Standardausgabe in eine "
           "Datei um (… > brief.zlt) oder geben Sie ein ZIEL an.";
}

std::string DecryptedOutputNotText()
{
    return "Die entschlüsselten Daten sind kein reiner Text (sie enthalten Steuerzeichen oder Bytes, die kein "
           "UTF-8 sind) und werden nicht auf dem Terminal ausgegeben. Leiten Sie die Standardausgabe in eine Datei "
           "um (… > brief.txt) oder geben Sie ein ZIEL an.";
}

std::string DefaultSettingWarning()
{
    return "Warnung: Verschlüsselt wird mit der bekannten Vorgabe (Walzenstellung " +
           std::string(DEFAULT_ROTOR_LETTERS) + ", Walzennummern " + DEFAULT_ROTOR_DIGITS +
           "); jeder mit Zeltra kann das Ergebnis entschlüsseln. Geben Sie mit -w und -n oder mit -E eine eigene "
           "Schlüsseleinstellung an.";
}

std::string NameTheTarget(bool severalSources)
{
    return severalSources ? "Schlüsseln Sie die Datei einzeln und geben Sie ein ZIEL mit einem anderen Namen an."
                          : "Geben Sie als ZIEL einen anderen Namen an.";
}

std::string OutputNotWritten()
{
    return "Die Ausgabe kann nicht geschrieben werden.";
}

std::string TargetTakenBy(const std::string& source, const std::string& target, const std::string& owner)
{
    return "Die Quelldatei " + Quoted(source) + " wird übersprungen: ihr Ziel " + Quoted(target) +
           " ist schon das Ziel von " + Quoted(owner) + ".";
}

std::string TargetIsASource(const std::string& source, const std::string& target, const std::string& other)
{
    return "Die Quelldatei " + Quoted(source) + " wird übersprungen: ihr Ziel " + Quoted(target) +
           " ist die Quelldatei " + Quoted(other) + " dieses Aufrufs.";
}

std::string Summary(const BatchCounts& counts)
{
    std::string text =
        std::to_string(counts.decrypted) + " entschlüsselt, " + std::to_string(counts.encrypted) + " verschlüsselt, ";
    if (counts.skipped > 0) {
        text += std::to_string(counts.skipped) + " übersprungen, ";
    }
    text += std::to_string(counts.failed) + " Fehler";
    if (counts.notProcessed > 0) {
        text += ", " + std::to_string(counts.notProcessed) + " nicht bearbeitet (abgebrochen)";
    }
    return text;
}

} // namespace zeltra::cli::texts
