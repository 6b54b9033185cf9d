#include "options.h"

#include <getopt.h>

#include <vector>

#include "codepage.h"

namespace zeltra::cli {
namespace {

constexpr std::size_t ROTOR_COUNT = 6;

enum OptionId {
    OPT_WALZE = 256,
    OPT_NUMMER,
    OPT_TIEFE,
    OPT_KENNWORT_DATEI,
    OPT_KENNWORT,
    OPT_HELP,
    OPT_VERSION,
    OPT_ERSETZEN,
};

const option LONG_OPTIONS[] = {
    {"walze", required_argument, nullptr, OPT_WALZE},
    {"nummer", required_argument, nullptr, OPT_NUMMER},
    {"tiefe", required_argument, nullptr, OPT_TIEFE},
    {"kennwort-datei", required_argument, nullptr, OPT_KENNWORT_DATEI},
    {"kennwort", no_argument, nullptr, OPT_KENNWORT},
    {"help", no_argument, nullptr, OPT_HELP},
    {"version", no_argument, nullptr, OPT_VERSION},
    {"ersetzen", no_argument, nullptr, OPT_ERSETZEN},
    {nullptr, 0, nullptr, 0},
};

ParseResult Error(std::string message)
{
    return {std::nullopt, std::move(message)};
}

// Letters and digits are entered six at a time, as in the window's fields.
std::string CheckSixCharacters(const std::string& option, const std::string& value)
{
    const auto length = Utf8Length(value);
    if (!length) {
        return option + ": \"" + value + "\" ist kein gültiger UTF-8-Text.";
    }
    if (*length != ROTOR_COUNT) {
        return option + " braucht genau sechs Zeichen, nicht " + std::to_string(*length) + ": \"" + value + "\".";
    }
    return {};
}

std::optional<int> ParseDepth(const std::string& value)
{
    for (const char* depth : {"16", "32", "64", "128"}) {
        if (value == depth) {
            return std::stoi(value);
        }
    }
    return std::nullopt;
}

// The option that getopt_long stopped at, for the message: a short option
// by its letter, a long one by the argument that held it.
std::string OffendingOption(char* argv[], int index)
{
    if (optopt > 0 && optopt < OPT_WALZE) {
        return std::string("-") + static_cast<char>(optopt);
    }
    return index > 0 && argv[index - 1] != nullptr ? argv[index - 1] : "";
}

// Applies one recognised option; returns a German message on error.
std::string ApplyOption(int id, const std::string& value, Options& options)
{
    switch (id) {
    case OPT_WALZE: options.walze = value; return CheckSixCharacters("--walze", value);
    case OPT_NUMMER: options.nummer = value; return CheckSixCharacters("--nummer", value);
    case OPT_TIEFE: {
        const auto depth = ParseDepth(value);
        if (!depth) {
            return "--tiefe muss 16, 32, 64 oder 128 sein, nicht \"" + value + "\".";
        }
        options.tiefe = *depth;
        return {};
    }
    case OPT_KENNWORT_DATEI: options.keyFile = value; return {};
    case OPT_KENNWORT: options.action = Action::PrintKeyText; return {};
    case OPT_ERSETZEN: options.replace = true; return {};
    default: return {};
    }
}

// Checks that the operands fit the chosen action.
std::string ApplyOperands(const std::vector<std::string>& operands, Options& options)
{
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
    std::string error = ApplyOperands(std::vector<std::string>(argv + optind, argv + argc), options);
    if (!error.empty()) {
        return Error(std::move(error));
    }
    return {options, {}};
}

std::string UsageText()
{
    return "Aufruf:\n"
           "  zeltra-cli [--walze BUCHSTABEN] [--nummer ZIFFERN] [--tiefe 16|32|64|128]\n"
           "             [--kennwort-datei DATEI] [--ersetzen] QUELLE [ZIEL]\n"
           "  zeltra-cli --kennwort [--walze BUCHSTABEN] [--nummer ZIFFERN] [--tiefe 16|32|64|128]\n"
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
           "  --walze BUCHSTABEN      sechs Walzenbuchstaben (Vorgabe: RAVOLK); kleine\n"
           "                          Buchstaben zählen als große\n"
           "  --nummer ZIFFERN        sechs Walzennummern (Vorgabe: 000000); ein Zeichen,\n"
           "                          das keine Ziffer ist, zählt als 0\n"
           "  --tiefe N               Schlüsseltiefe 16, 32, 64 oder 128 (Vorgabe: 64)\n"
           "  --kennwort-datei DATEI  Schlüssel aus DATEI (UTF-8, ohne einen letzten\n"
           "                          Zeilenumbruch) statt aus der Walzenstellung;\n"
           "                          \"-\" liest ihn von der Standardeingabe\n"
           "  --ersetzen              ersetzt ein vorhandenes ZIEL ohne Rückfrage\n"
           "  --kennwort              gibt den Schlüssel der Walzenstellung aus und endet\n"
           "  --help                  zeigt diese Hilfe\n"
           "  --version               zeigt die Version\n"
           "\n"
           "Rückgabewerte:\n"
           "  0    fertig\n"
           "  1    Walzenstellung oder Schlüssel sind falsch\n"
           "  2    falscher Aufruf oder unbrauchbarer Schlüssel\n"
           "  3    Dateifehler (Quelle fehlt oder ist nicht lesbar, keine zlt-Datei,\n"
           "       Ziel nicht schreibbar, Quelle und Ziel sind dieselbe Datei,\n"
           "       vorhandenes Ziel nicht ersetzt)\n"
           "  130  abgebrochen durch SIGINT (Strg+C)\n"
           "  143  abgebrochen durch SIGTERM\n";
}

} // namespace zeltra::cli
