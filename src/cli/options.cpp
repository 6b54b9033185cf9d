#include "options.h"

#include <getopt.h>

#include <vector>

#include "codepage.h"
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

enum OptionId {
    OPT_WALZE = 256,
    OPT_NUMMER,
    OPT_TIEFE,
    OPT_KENNWORT_DATEI,
    OPT_EINSTELLUNG_DATEI,
    OPT_KENNWORT,
    OPT_HELP,
    OPT_VERSION,
    OPT_MEHRERE,
    OPT_ZIEL_ORDNER,
    OPT_PRUEFEN,
    OPT_ERSETZEN
};

const option LONG_OPTIONS[] = {
    {"walze", required_argument, nullptr, OPT_WALZE},
    {"nummer", required_argument, nullptr, OPT_NUMMER},
    {"tiefe", required_argument, nullptr, OPT_TIEFE},
    {"kennwort-datei", required_argument, nullptr, OPT_KENNWORT_DATEI},
    {"einstellung-datei", required_argument, nullptr, OPT_EINSTELLUNG_DATEI},
    {"kennwort", no_argument, nullptr, OPT_KENNWORT},
    {"help", no_argument, nullptr, OPT_HELP},
    {"version", no_argument, nullptr, OPT_VERSION},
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

// The option that getopt_long stopped at, for the message: a short option
// by its letter, a long one by the argument that held it.
std::string OffendingOption(char* argv[], int index)
{
    if (optopt > 0 && optopt < OPT_WALZE) {
        return std::string("-") + static_cast<char>(optopt);
    }
    return index > 0 && argv[index - 1] != nullptr ? Printable(argv[index - 1]) : "";
}

// Applies one recognised option; returns a German message on error.
std::string ApplyOption(int id, const std::string& value, Options& options)
{
    switch (id) {
    case OPT_WALZE:
        options.walze = value;
        options.walzeGiven = true;
        return CheckSixCharacters("--walze", value);
    case OPT_NUMMER:
        options.nummer = value;
        options.nummerGiven = true;
        return CheckSixCharacters("--nummer", value);
    case OPT_TIEFE: {
        const auto depth = ParseDepth(value);
        if (!depth) {
            return DepthError("--tiefe", value);
        }
        options.tiefe = *depth;
        options.tiefeGiven = true;
        return {};
    }
    case OPT_KENNWORT_DATEI: options.keyFile = value; return {};
    case OPT_EINSTELLUNG_DATEI: options.settingFile = value; return {};
    case OPT_KENNWORT:
    case OPT_PRUEFEN: {
        const Action action = id == OPT_KENNWORT ? Action::PrintKeyText : Action::Check;
        if (options.action != Action::Transform && options.action != action) {
            return "--kennwort und --pruefen schließen einander aus.";
        }
        options.action = action;
        return {};
    }
    case OPT_MEHRERE: options.multiple = true; return {};
    case OPT_ZIEL_ORDNER:
        options.targetFolder = value;
        return value.empty() ? "--ziel-ordner braucht einen Ordnernamen." : "";
    case OPT_ERSETZEN: options.replace = true; return {};
    default: return {};
    }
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
        return "--walze und --einstellung-datei schließen einander aus: die Walzenbuchstaben stehen in der "
               "Einstellungsdatei.";
    }
    if (options.nummerGiven) {
        return "--nummer und --einstellung-datei schließen einander aus: die Walzennummern stehen in der "
               "Einstellungsdatei.";
    }
    if (*options.settingFile == "-" && options.keyFile && *options.keyFile == "-") {
        return "--einstellung-datei und --kennwort-datei können nicht beide von der Standardeingabe lesen.";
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
    }
    options.sources = operands;
    return {};
}

// Checks that the operands fit the chosen action.
std::string ApplyOperands(const std::vector<std::string>& operands, Options& options)
{
    if (options.action == Action::PrintKeyText && (options.multiple || options.targetFolder)) {
        return "--kennwort schließt --mehrere und --ziel-ordner aus.";
    }
    if (options.action == Action::Check || options.multiple) {
        return ApplySources(operands, options);
    }
    if (options.targetFolder && operands.size() == 2) {
        return "--ziel-ordner und ein ZIEL schließen einander aus.";
    }
    if (options.action == Action::PrintKeyText) {
        if (!operands.empty()) {
            return "--kennwort nimmt keine Dateien an.";
        }
        if (options.keyFile) {
            return "--kennwort und --kennwort-datei schließen einander aus.";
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
    return {};
}

} // namespace

std::string CheckSixCharacters(const std::string& name, const std::string& value)
{
    const auto length = Utf8Length(value);
    if (!length) {
        return name + ": \"" + Printable(value) + "\" ist kein gültiger UTF-8-Text.";
    }
    if (*length != ROTOR_COUNT) {
        return name + " braucht genau sechs Zeichen, nicht " + std::to_string(*length) + ": \"" + Printable(value) +
               "\".";
    }
    return {};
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

std::string DepthError(const std::string& name, const std::string& value)
{
    return name + " muss " + DepthList(", ", " oder ") + " sein, nicht \"" + Printable(value) + "\".";
}

ParseResult ParseArguments(int argc, char* argv[])
{
    Options options;
    bool help = false;
    bool version = false;
    opterr = 0; // messages in German below
    optind = 1;
    for (;;) {
        const int id = getopt_long(argc, argv, ":", LONG_OPTIONS, nullptr);
        if (id == -1) {
            break;
        }
        if (id == ':') {
            return Error(OffendingOption(argv, optind) + " braucht einen Wert.");
        }
        if (id == '?') {
            return Error("Option nicht erkannt: " + OffendingOption(argv, optind));
        }
        help = help || id == OPT_HELP;
        version = version || id == OPT_VERSION;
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
        error = ApplyOperands(std::vector<std::string>(argv + optind, argv + argc), options);
    }
    if (!error.empty()) {
        return Error(std::move(error));
    }
    return {options, {}};
}

std::string UsageText()
{
    const std::string depths = DepthList("|", "|");
    return "Aufruf:\n"
           "  zeltra-cli [--walze BUCHSTABEN] [--nummer ZIFFERN] [--tiefe " +
           depths +
           "]\n"
           "             [--kennwort-datei DATEI] [--ziel-ordner ORDNER] [--ersetzen]\n"
           "             QUELLE [ZIEL]\n"
           "  zeltra-cli --einstellung-datei DATEI [--tiefe " +
           depths +
           "]\n"
           "             [--kennwort-datei DATEI] [--ziel-ordner ORDNER] [--ersetzen]\n"
           "             QUELLE [ZIEL]\n"
           "  zeltra-cli --mehrere [--walze BUCHSTABEN] [--nummer ZIFFERN] [--tiefe " +
           depths +
           "]\n"
           "             [--kennwort-datei DATEI] [--ziel-ordner ORDNER] [--ersetzen]\n"
           "             QUELLE...\n"
           "  zeltra-cli --pruefen [--walze BUCHSTABEN] [--nummer ZIFFERN] [--tiefe " +
           depths +
           "]\n"
           "             [--kennwort-datei DATEI] QUELLE...\n"
           "  zeltra-cli --kennwort [--walze BUCHSTABEN] [--nummer ZIFFERN] [--tiefe " +
           depths +
           "]\n"
           "  zeltra-cli --kennwort --einstellung-datei DATEI [--tiefe " +
           depths +
           "]\n"
           "\n"
           "Verschlüsselt QUELLE in eine zlt-Datei oder entschlüsselt eine zlt-Datei.\n"
           "Endet der Name der QUELLE auf \"zlt\", wird entschlüsselt, sonst verschlüsselt.\n"
           "Ohne ZIEL wird der Zielname aus dem Namen der Quelle gebildet; beim\n"
           "Entschlüsseln stammt die Endung aus der zlt-Datei.\n"
           "\n"
           "Die meisten falschen Walzenstellungen und Schlüssel werden erkannt, bevor\n"
           "etwas geschrieben wird. Ein kleiner Teil (etwa 1 von 400) und jede Umstellung\n"
           "der Zeichen desselben Schlüssels bestehen die Prüfung jedoch und ergeben ohne\n"
           "Meldung falsche Daten. Deshalb wird ein vorhandenes ZIEL nur mit --ersetzen\n"
           "oder nach einer Rückfrage im Terminal ersetzt, und erst, wenn die neue Datei\n"
           "vollständig geschrieben ist. Ohne Terminal und ohne --ersetzen bleibt es\n"
           "unverändert (Rückgabewert 3).\n"
           "\n"
           "Optionen:\n"
           "  --walze BUCHSTABEN      sechs Walzenbuchstaben (Vorgabe: " +
           std::string(DEFAULT_ROTOR_LETTERS) +
           "); kleine\n"
           "                          Buchstaben zählen als große\n"
           "  --nummer ZIFFERN        sechs Walzennummern (Vorgabe: " +
           std::string(DEFAULT_ROTOR_DIGITS) +
           "); ein Zeichen,\n"
           "                          das keine Ziffer ist, zählt als 0\n"
           "  --tiefe N               Schlüsseltiefe " +
           DepthList(", ", " oder ") + " (Vorgabe: " + std::to_string(DEFAULT_KEY_DEPTH) +
           ")\n"
           "  --kennwort-datei DATEI  Schlüssel aus DATEI (UTF-8, ohne einen letzten\n"
           "                          Zeilenumbruch) statt aus der Walzenstellung;\n"
           "                          \"-\" liest ihn von der Standardeingabe; ein leerer\n"
           "                          Schlüssel wird abgelehnt\n"
           "  --einstellung-datei DATEI\n"
           "                          Walzenstellung aus DATEI statt aus der\n"
           "                          Kommandozeile, wo andere Benutzer sie sehen\n"
           "                          könnten; \"-\" liest sie von der Standardeingabe\n"
           "  --mehrere               jede Datei ist eine QUELLE mit gebildetem Zielnamen;\n"
           "                          eine Datei mit Fehler wird gemeldet, die nächste\n"
           "                          folgt; am Ende steht eine Zusammenfassung\n"
           "  --ziel-ordner ORDNER    gebildete Ziele in ORDNER statt neben die Quelle;\n"
           "                          ORDNER muss vorhanden sein\n"
           "  --pruefen               prüft, ob der Prüfwert der Walzenstellung zu jeder\n"
           "                          zlt-Datei passt; schreibt nichts, eine Zeile je\n"
           "                          Datei auf die Standardausgabe\n"
           "  --ersetzen              ersetzt ein vorhandenes ZIEL ohne Rückfrage\n"
           "  --kennwort              gibt den Schlüssel der Walzenstellung aus und endet\n"
           "  --help                  zeigt diese Hilfe\n"
           "  --version               zeigt die Version\n"
           "\n"
           "Die Einstellungsdatei ist UTF-8-Text mit einer Angabe NAME=WERT je Zeile:\n"
           "walze=BUCHSTABEN und nummer=ZIFFERN sind nötig, tiefe=N und\n"
           "kennwort=SCHLÜSSEL (statt des Schlüssels der Walzen) wahlweise. Neben ihr\n"
           "sind --walze und --nummer nicht erlaubt, --tiefe und --kennwort-datei nur,\n"
           "wenn die Datei keine solche Zeile hat.\n"
           "Ein Schlüssel darf nur Zeichen der Zeichentabelle Windows-1252 enthalten.\n"
           "Die Argumente der Kommandozeile, also auch --walze und --nummer, kann jeder\n"
           "Benutzer des Rechners sehen (etwa mit ps), solange zeltra-cli läuft; eine\n"
           "geheime Walzenstellung gehört daher in eine Datei für --einstellung-datei.\n"
           "Steuerzeichen in Dateinamen erscheinen in Meldungen als \\xHH (ein\n"
           "Zeilenumbruch als \\x0a), ein umgekehrter Schrägstrich als \\\\.\n"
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
