// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

#include <getopt.h>

#include <algorithm>
#include <vector>

#include "format/zlt_format.h"
#include "key/codepage.h"
#include "key_text.h"
#include "printable.h"

namespace zeltra::cli {
namespace {

// The key depths joined, the last one by lastSeparator.
std::string DepthList(const std::string& separator, const std::string& lastSeparator)
{
    std::string list;
    for (std::size_t i = 0; i < KEY_DEPTHS.size(); ++i) {
        if (i > 0) {
            list += i + 1 < KEY_DEPTHS.size() ? separator : lastSeparator;
        }
        list += std::to_string(KEY_DEPTHS[i]);
    }
    return list;
}

// Options without a short form; the others are known by their letter.
enum OptionId { OPT_SCHLUESSEL = 256, OPT_MEHRERE, OPT_ZIEL_ORDNER, OPT_PRUEFEN, OPT_ERSETZEN, OPT_ENDUNG };

constexpr char SHORT_OPTIONS[] = ":hVqedaw:n:t:s:E:";

// The first name of an option is its own; the names after it with the same
// value are the older names, still understood.
const option LONG_OPTIONS[] = {
    {"walzenstellung", required_argument, nullptr, 'w'},
    {"walze", required_argument, nullptr, 'w'},
    {"walzennummern", required_argument, nullptr, 'n'},
    {"nummer", required_argument, nullptr, 'n'},
    {"schluesseltiefe", required_argument, nullptr, 't'},
    {"tiefe", required_argument, nullptr, 't'},
    {"schluessel-datei", required_argument, nullptr, 's'},
    {"kennwort-datei", required_argument, nullptr, 's'},
    {"schluessel-abfragen", no_argument, nullptr, 'a'},
    {"kennwort-abfragen", no_argument, nullptr, 'a'},
    {"einstellung-datei", required_argument, nullptr, 'E'},
    {"einstellungsdatei", required_argument, nullptr, 'E'},
    {"schluessel", no_argument, nullptr, OPT_SCHLUESSEL},
    {"kennwort", no_argument, nullptr, OPT_SCHLUESSEL},
    {"verschluesseln", no_argument, nullptr, 'e'},
    {"entschluesseln", no_argument, nullptr, 'd'},
    {"endung", required_argument, nullptr, OPT_ENDUNG},
    {"leise", no_argument, nullptr, 'q'},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"mehrere", no_argument, nullptr, OPT_MEHRERE},
    {"ziel-ordner", required_argument, nullptr, OPT_ZIEL_ORDNER},
    {"pruefen", no_argument, nullptr, OPT_PRUEFEN},
    {"ersetzen", no_argument, nullptr, OPT_ERSETZEN},
    {nullptr, 0, nullptr, 0},
};

ParseResult Error(std::string message)
{
    return {std::nullopt, std::move(message)};
}

// The own name of the option with value id, as messages name it.
std::string NameOf(int id)
{
    for (const option* o = LONG_OPTIONS; o->name != nullptr; ++o) {
        if (o->val == id) {
            return std::string("--") + o->name;
        }
    }
    return std::string("-") + static_cast<char>(id);
}

bool IsOptionValue(int id)
{
    for (const option* o = LONG_OPTIONS; o->name != nullptr; ++o) {
        if (o->val == id) {
            return true;
        }
    }
    return false;
}

std::string Quoted(const std::string& text)
{
    return "„" + Printable(text) + "“";
}

// The long option in an argument ("--name" or "--name=value"), without the
// value.
std::string LongName(const std::string& argument)
{
    return argument.substr(0, argument.find('='));
}

// The options an abbreviation may stand for, by their own names.
std::vector<std::string> Candidates(const std::string& abbreviation)
{
    std::vector<std::string> names;
    std::vector<int> seen;
    for (const option* o = LONG_OPTIONS; o->name != nullptr; ++o) {
        if (std::string(o->name).compare(0, abbreviation.size(), abbreviation) == 0 &&
            std::find(seen.begin(), seen.end(), o->val) == seen.end()) {
            seen.push_back(o->val);
            names.push_back(NameOf(o->val));
        }
    }
    return names;
}

std::string JoinedAlternatives(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            text += i + 1 < names.size() ? ", " : " oder ";
        }
        text += names[i];
    }
    return text;
}

// Why getopt_long refused an option ('?'): an unknown or ambiguous long
// option leaves optopt 0, a long option given a value it does not take
// leaves its value there, an unknown short option its letter.
std::string RefusedOption(char* argv[], int index)
{
    const std::string argument = index > 0 && argv[index - 1] != nullptr ? argv[index - 1] : "";
    const bool isLong = argument.compare(0, 2, "--") == 0;
    // The value is not repeated: "--kennwort=…" may well hold a secret.
    if (optopt != 0 && IsOptionValue(optopt) && isLong) {
        return "Die Option " + NameOf(optopt) + " erwartet keinen Wert.";
    }
    if (optopt != 0 || !isLong) {
        return "Die Option " + Quoted(std::string("-") + static_cast<char>(optopt)) + " gibt es nicht.";
    }
    const std::string name = LongName(argument);
    const std::vector<std::string> candidates = Candidates(name.substr(2));
    if (candidates.size() > 1) {
        return "Die Option " + Quoted(name) + " ist mehrdeutig: Sie kann " + JoinedAlternatives(candidates) +
               " bedeuten.";
    }
    return "Die Option " + Quoted(name) + " gibt es nicht.";
}

// The option that lacks its value (':'): a long one by the argument that
// held it, a short one by its letter.
std::string OptionWithoutValue(char* argv[], int index)
{
    const std::string argument = index > 0 && argv[index - 1] != nullptr ? argv[index - 1] : "";
    if (argument.compare(0, 2, "--") == 0) {
        return Printable(LongName(argument));
    }
    return std::string("-") + static_cast<char>(optopt);
}

// At most three characters of the code page, as an extension field holds
// them.
std::string CheckExtension(const std::string& value)
{
    const auto length = Utf8Length(value);
    if (!length || *length > EXTENSION_FIELD_LENGTH || FirstOutsideCodePage(value)) {
        return "--endung nimmt höchstens drei Zeichen der Zeichentabelle Windows-1252 an, nicht " + Quoted(value) + ".";
    }
    return {};
}

std::string ApplyAction(Action action, Options& options)
{
    if (options.action != Action::Transform && options.action != action) {
        return "--schluessel und --pruefen schließen einander aus.";
    }
    options.action = action;
    return {};
}

std::string ApplyDirection(Direction direction, Options& options)
{
    if (options.direction && *options.direction != direction) {
        return "--verschluesseln und --entschluesseln schließen einander aus.";
    }
    options.direction = direction;
    return {};
}

// Applies one recognised option; returns a German message on error.
std::string ApplyOption(int id, const std::string& value, Options& options)
{
    switch (id) {
    case 'w':
        options.walze = value;
        options.walzeGiven = true;
        return CheckRotorLetters("--walzenstellung", value);
    case 'n':
        options.nummer = value;
        options.nummerGiven = true;
        return CheckSixCharacters("--walzennummern", value);
    case 't': {
        const auto depth = ParseDepth(value);
        if (!depth) {
            return DepthError("--schluesseltiefe", value);
        }
        options.tiefe = *depth;
        options.tiefeGiven = true;
        return {};
    }
    case 's': options.keyFile = value; return {};
    case 'a': options.askForKey = true; return {};
    case 'E': options.settingFile = value; return {};
    case OPT_SCHLUESSEL: return ApplyAction(Action::PrintKeyText, options);
    case OPT_PRUEFEN: return ApplyAction(Action::Check, options);
    case 'e': return ApplyDirection(Direction::Encrypt, options);
    case 'd': return ApplyDirection(Direction::Decrypt, options);
    case OPT_ENDUNG: options.extension = value; return CheckExtension(value);
    case 'q': options.quiet = true; return {};
    case OPT_MEHRERE: options.multiple = true; return {};
    case OPT_ZIEL_ORDNER:
        options.targetFolder = value;
        return value.empty() ? "--ziel-ordner braucht einen Ordnernamen." : "";
    case OPT_ERSETZEN: options.replace = true; return {};
    default: return {};
    }
}

// Where the key text comes from: one source only, and standard input for
// one purpose only.
std::string CheckKeySources(const Options& options)
{
    if (options.askForKey && options.keyFile) {
        return "--schluessel-abfragen und --schluessel-datei schließen einander aus.";
    }
    if (options.action == Action::PrintKeyText && options.askForKey) {
        return "--schluessel gibt den Schlüssel der Walzenstellung aus und fragt keinen ab.";
    }
    if (options.action != Action::Transform && (options.direction || options.extension)) {
        return "--verschluesseln, --entschluesseln und --endung gelten nur beim Schlüsseln einer Datei.";
    }
    if (options.extension && options.direction == Direction::Decrypt) {
        return "--endung gilt nur beim Verschlüsseln.";
    }
    return {};
}

// The setting file holds the rotor letters and digits; giving them twice is
// a mistake that no order of precedence would make right.
std::string CheckSettingFile(const Options& options)
{
    if (!options.settingFile) {
        return {};
    }
    if (options.settingFile->empty()) {
        return "Ein leerer Dateiname ist nicht erlaubt.";
    }
    if (options.walzeGiven) {
        return "--walzenstellung und --einstellung-datei schließen einander aus, denn die Walzenstellung steht in "
               "der Einstellungsdatei.";
    }
    if (options.nummerGiven) {
        return "--walzennummern und --einstellung-datei schließen einander aus, denn die Walzennummern stehen in "
               "der Einstellungsdatei.";
    }
    if (*options.settingFile == "-" && options.keyFile && *options.keyFile == "-") {
        return "--einstellung-datei und --schluessel-datei können nicht beide von der Standardeingabe lesen.";
    }
    return {};
}

// --mehrere and --pruefen: every operand is a source.
std::string ApplySources(const std::vector<std::string>& operands, Options& options)
{
    if (options.action == Action::Check && options.targetFolder) {
        return "--pruefen schreibt nichts und nimmt keinen --ziel-ordner an.";
    }
    if (operands.empty()) {
        return "Keine Quelldatei angegeben.";
    }
    for (const std::string& operand : operands) {
        if (operand.empty()) {
            return "Ein leerer Dateiname ist nicht erlaubt.";
        }
        if (operand == "-") {
            return "Die Standardeingabe („-“) ist nur als einzige QUELLE ohne --mehrere und --pruefen möglich.";
        }
    }
    options.sources = operands;
    return {};
}

// Standard input is the source or the key, not both; standard output has no
// folder.
std::string CheckStandardStreams(const Options& options)
{
    const bool keyFromInput =
        (options.keyFile && *options.keyFile == "-") || (options.settingFile && *options.settingFile == "-");
    if (options.source == "-" && keyFromInput) {
        return "Die Standardeingabe kann nicht zugleich QUELLE und Schlüssel oder Einstellungsdatei sein; "
               "--schluessel-abfragen fragt den Schlüssel im Terminal ab.";
    }
    if (options.targetFolder && (options.source == "-")) {
        return "--ziel-ordner braucht einen Namen der QUELLE und ist mit der Standardeingabe nicht möglich.";
    }
    return {};
}

// Checks that the operands fit the chosen action.
std::string ApplyOperands(const std::vector<std::string>& operands, Options& options)
{
    if (options.action == Action::PrintKeyText && (options.multiple || options.targetFolder)) {
        return "--schluessel schließt --mehrere und --ziel-ordner aus.";
    }
    if (options.action == Action::Check || options.multiple) {
        return ApplySources(operands, options);
    }
    if (options.targetFolder && operands.size() == 2) {
        return "--ziel-ordner und ein ZIEL schließen einander aus.";
    }
    if (options.action == Action::PrintKeyText) {
        if (!operands.empty()) {
            return "--schluessel nimmt keine Dateien an.";
        }
        if (options.keyFile) {
            return "--schluessel und --schluessel-datei schließen einander aus.";
        }
        return {};
    }
    if (operands.empty()) {
        return "Keine Quelldatei angegeben.";
    }
    if (operands.size() > 2) {
        return "Zu viele Dateien angegeben: erwartet werden QUELLE und höchstens ein ZIEL.";
    }
    if (operands[0].empty() || (operands.size() == 2 && operands[1].empty())) {
        return "Ein leerer Dateiname ist nicht erlaubt.";
    }
    options.source = operands[0];
    options.target = operands.size() == 2 ? operands[1] : std::string();
    return CheckStandardStreams(options);
}

} // namespace

std::string CheckSixCharacters(const std::string& name, const std::string& value)
{
    const auto length = Utf8Length(value);
    if (!length) {
        return name + " ist kein gültiger UTF-8-Text.";
    }
    if (*length != ROTOR_COUNT) {
        return name + " braucht genau sechs Zeichen, nicht " + std::to_string(*length) + ".";
    }
    return {};
}

std::string CheckRotorLetters(const std::string& name, const std::string& value)
{
    std::string error = CheckSixCharacters(name, value);
    if (error.empty()) {
        error = RotorLettersRefusal(value).value_or(std::string());
    }
    return error;
}

std::optional<int> ParseDepth(const std::string& value)
{
    for (const int depth : KEY_DEPTHS) {
        if (value == std::to_string(depth)) {
            return depth;
        }
    }
    return std::nullopt;
}

std::string DepthError(const std::string& name, const std::optional<std::string>& value)
{
    const std::string valid = name + " muss " + DepthList(", ", " oder ") + " sein";
    return value ? valid + ", nicht " + Quoted(*value) + "." : valid + ".";
}

ParseResult ParseArguments(int argc, char* argv[])
{
    Options options;
    bool help = false;
    bool version = false;
    opterr = 0; // messages in German below
    optind = 1;
    for (;;) {
        const int id = getopt_long(argc, argv, SHORT_OPTIONS, LONG_OPTIONS, nullptr);
        if (id == -1) {
            break;
        }
        if (id == ':') {
            return Error("Die Option " + OptionWithoutValue(argv, optind) + " braucht einen Wert.");
        }
        if (id == '?') {
            return Error(RefusedOption(argv, optind));
        }
        help = help || id == 'h';
        version = version || id == 'V';
        std::string error = ApplyOption(id, optarg != nullptr ? optarg : "", options);
        if (!error.empty()) {
            return Error(std::move(error));
        }
    }
    if (help || version) {
        options.action = help ? Action::Help : Action::Version;
        return {options, {}};
    }
    std::string error = CheckSettingFile(options);
    if (error.empty()) {
        error = CheckKeySources(options);
    }
    if (error.empty()) {
        error = ApplyOperands(std::vector<std::string>(argv + optind, argv + argc), options);
    }
    if (!error.empty()) {
        return Error(std::move(error));
    }
    return {options, {}};
}

Direction DirectionFor(const Options& options, const std::string& source)
{
    if (options.direction) {
        return *options.direction;
    }
    if (source == "-") {
        return options.extension ? Direction::Encrypt : Direction::Decrypt;
    }
    return IsEncryptedName(source) ? Direction::Decrypt : Direction::Encrypt;
}

bool EncryptsAny(const Options& options)
{
    if (options.action != Action::Transform) {
        return false;
    }
    if (!options.multiple) {
        return DirectionFor(options, options.source) == Direction::Encrypt;
    }
    return std::any_of(options.sources.begin(), options.sources.end(),
                       [&](const std::string& source) { return DirectionFor(options, source) == Direction::Encrypt; });
}

std::string VersionText()
{
    return "zeltra-cli " ZELTRA_VERSION "\n"
           "Copyright (C) 2026 Zeltra-Entwickler\n"
           "Lizenz GPLv3+: GNU GPL Version 3 oder neuer <https://gnu.org/licenses/gpl.html>.\n"
           "Dies ist freie Software: Sie dürfen sie ändern und weitergeben.\n"
           "Es gibt KEINE GARANTIE, soweit das Gesetz es zulässt.\n";
}

std::string UsageText()
{
    const std::string depths = DepthList("|", "|");
    return "Aufruf:\n"
           "  zeltra-cli [OPTION]... QUELLE [ZIEL]\n"
           "  zeltra-cli --mehrere [OPTION]... QUELLE...\n"
           "  zeltra-cli --pruefen [OPTION]... QUELLE...\n"
           "  zeltra-cli --schluessel [-w BUCHSTABEN] [-n ZIFFERN] [-t " +
           depths +
           "]\n"
           "  zeltra-cli --schluessel -E DATEI [-t " +
           depths +
           "]\n"
           "\n"
           "Verschlüsselt QUELLE in eine zlt-Datei oder entschlüsselt eine zlt-Datei.\n"
           "Endet der Name der QUELLE auf „zlt“, wird entschlüsselt, sonst verschlüsselt;\n"
           "-e und -d legen die Richtung fest, was immer der Name sagt.\n"
           "Ohne ZIEL wird der Zielname aus dem Namen der Quelle gebildet; beim\n"
           "Entschlüsseln stammt die Endung aus der zlt-Datei.\n"
           "„-“ als QUELLE liest die Standardeingabe, „-“ als ZIEL (oder kein ZIEL nach\n"
           "der QUELLE „-“) schreibt auf die Standardausgabe. Von der Standardeingabe wird\n"
           "entschlüsselt, mit -e oder --endung verschlüsselt. Der Kopf einer zlt-Datei\n"
           "wird geprüft, bevor ein Byte geschrieben wird; die Standardausgabe wird aber\n"
           "nicht in einem Schritt ersetzt: Bricht der Lauf ab, bleibt dort geschrieben,\n"
           "was bis dahin geschrieben war.\n"
           "\n"
           "Die meisten falschen Schlüsseleinstellungen werden erkannt, bevor etwas\n"
           "geschrieben wird. Ein kleiner Teil (etwa 1 von 400) und jede Umstellung\n"
           "der Zeichen desselben Schlüssels bestehen die Prüfung jedoch und ergeben ohne\n"
           "Meldung falsche Daten. Deshalb wird ein vorhandenes ZIEL nur mit --ersetzen\n"
           "oder nach einer Rückfrage im Terminal ersetzt, und erst, wenn die neue Datei\n"
           "vollständig geschrieben ist. Ohne Terminal und ohne --ersetzen bleibt es\n"
           "unverändert (Rückgabewert 3).\n"
           "\n"
           "Optionen der Schlüsseleinstellung:\n"
           "  -w, --walzenstellung BUCHSTABEN\n"
           "                          sechs Buchstaben der Walzenstellung (Vorgabe: " +
           std::string(DEFAULT_ROTOR_LETTERS) +
           ");\n"
           "                          kleine Buchstaben zählen als große\n"
           "  -n, --walzennummern ZIFFERN\n"
           "                          sechs Walzennummern (Vorgabe: " +
           std::string(DEFAULT_ROTOR_DIGITS) +
           "); ein Zeichen,\n"
           "                          das keine Ziffer ist, zählt als 0\n"
           "  -t, --schluesseltiefe N\n"
           "                          Schlüsseltiefe " +
           DepthList(", ", " oder ") + " (Vorgabe: " + std::to_string(DEFAULT_KEY_DEPTH) +
           ")\n"
           "  -s, --schluessel-datei DATEI\n"
           "                          Schlüssel aus DATEI (UTF-8, ohne einen letzten\n"
           "                          Zeilenumbruch) statt aus der Walzenstellung;\n"
           "                          „-“ liest ihn von der Standardeingabe, an einem\n"
           "                          Terminal wie -a; ein leerer Schlüssel wird abgelehnt\n"
           "  -a, --schluessel-abfragen\n"
           "                          fragt den Schlüssel im Terminal ab, ohne ihn\n"
           "                          anzuzeigen; vor dem Verschlüsseln zweimal\n"
           "  -E, --einstellung-datei DATEI\n"
           "                          Schlüsseleinstellung aus DATEI statt aus der\n"
           "                          Kommandozeile, wo andere Benutzer sie sehen\n"
           "                          könnten; „-“ liest sie von der Standardeingabe\n"
           "\n"
           "Weitere Optionen:\n"
           "  -e, --verschluesseln    verschlüsselt, was immer der Name der QUELLE sagt\n"
           "  -d, --entschluesseln    entschlüsselt, was immer der Name der QUELLE sagt\n"
           "      --endung ENDUNG     Endung im Kopf der zlt-Datei beim Verschlüsseln\n"
           "                          (höchstens drei Zeichen, links mit „_“ aufgefüllt;\n"
           "                          Vorgabe von der Standardeingabe: „___“)\n"
           "      --mehrere           jede Datei ist eine QUELLE mit gebildetem Zielnamen;\n"
           "                          eine Datei mit Fehler wird gemeldet, die nächste\n"
           "                          folgt; am Ende steht eine Zusammenfassung\n"
           "      --ziel-ordner ORDNER\n"
           "                          gebildete Ziele in ORDNER statt neben die Quelle;\n"
           "                          ORDNER muss vorhanden sein\n"
           "      --pruefen           prüft, ob der Prüfwert der Schlüsseleinstellung zu\n"
           "                          jeder zlt-Datei passt; schreibt nichts, eine Zeile je\n"
           "                          Datei auf die Standardausgabe\n"
           "      --ersetzen          ersetzt ein vorhandenes ZIEL ohne Rückfrage\n"
           "      --schluessel        gibt den Schlüssel der Walzenstellung aus und endet\n"
           "  -q, --leise, --quiet    meldet nur Fehler\n"
           "  -h, --help              zeigt diese Hilfe\n"
           "  -V, --version           zeigt die Version\n"
           "\n"
           "Ältere Namen, weiter verstanden: --walze (-w), --nummer (-n), --tiefe (-t),\n"
           "--kennwort-datei (-s), --kennwort-abfragen (-a), --einstellungsdatei (-E),\n"
           "--kennwort (--schluessel). Lange Optionen dürfen abgekürzt werden, solange\n"
           "die Abkürzung eindeutig ist.\n"
           "\n"
           "Die Einstellungsdatei ist UTF-8-Text mit einer Angabe NAME=WERT je Zeile:\n"
           "walze=BUCHSTABEN und nummer=ZIFFERN sind nötig, tiefe=N und\n"
           "kennwort=SCHLÜSSEL (statt des Schlüssels der Walzenstellung) wahlweise. Neben\n"
           "ihr sind -w und -n nicht erlaubt, -t und -s nur, wenn die Datei keine solche\n"
           "Zeile hat.\n"
           "Schlüssel und Walzenstellung dürfen nur Zeichen der Zeichentabelle\n"
           "Windows-1252 enthalten.\n"
           "Die Argumente der Kommandozeile, also auch -w und -n, kann jeder\n"
           "Benutzer des Rechners sehen (etwa mit ps), solange zeltra-cli läuft; eine\n"
           "geheime Walzenstellung gehört daher in eine Datei für --einstellung-datei.\n"
           "Steuerzeichen in Dateinamen erscheinen in Meldungen als \\xHH (ein\n"
           "Zeilenumbruch als \\x0a), Zeichen, die die Schreibrichtung ändern oder\n"
           "unsichtbar sind, als \\u{…} (etwa \\u{202e}), ein umgekehrter\n"
           "Schrägstrich als \\\\.\n"
           "\n"
           "Rückgabewerte:\n"
           "  0    fertig (bei --pruefen: alle passen)\n"
           "  1    Walzenstellung oder Schlüssel sind falsch (bei --pruefen: eine\n"
           "       passt nicht)\n"
           "  2    falscher Aufruf, unbrauchbarer Schlüssel oder unbrauchbare\n"
           "       Einstellungsdatei\n"
           "  3    Dateifehler (Quelle fehlt oder ist nicht lesbar, keine zlt-Datei,\n"
           "       Ziel nicht schreibbar, Quelle und Ziel sind dieselbe Datei, zwei\n"
           "       Quellen mit demselben Ziel, Zielordner fehlt, vorhandenes Ziel\n"
           "       nicht ersetzt, Datenträger voll oder Dateigröße über ulimit -f)\n"
           "  129  abgebrochen durch SIGHUP (das Terminal wurde geschlossen)\n"
           "  130  abgebrochen durch SIGINT (Strg+C)\n"
           "  131  abgebrochen durch SIGQUIT (Strg+\\)\n"
           "  143  abgebrochen durch SIGTERM\n"
           "Nach einem Abbruch endet zeltra-cli durch eben dieses Signal; die Shell\n"
           "zeigt dann die Zahl oben (128 + Signalnummer).\n"
           "Bei --mehrere und --pruefen gilt der höchste Wert aller Dateien.\n";
}

} // namespace zeltra::cli
