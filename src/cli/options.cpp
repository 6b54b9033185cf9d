// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

#include <algorithm>

#include "argument_parser.h"
#include "cli_texts.h"
#include "format/zlt_format.h"
#include "key/codepage.h"
#include "key_text.h"

namespace zeltra::cli {
namespace {

Verdict Accept()
{
    return Verdict::Accepted();
}

Verdict ApplyAction(Action action, Options& options)
{
    if (options.action != Action::Transform && options.action != action) {
        return Verdict::Refused(texts::Exclusive(Typed(options, "schluessel"), Typed(options, "pruefen")));
    }
    options.action = action;
    return Accept();
}

Verdict ApplyDirection(Direction direction, Options& options)
{
    if (options.direction && *options.direction != direction) {
        return Verdict::Refused(texts::Exclusive(Typed(options, "verschluesseln"), Typed(options, "entschluesseln")));
    }
    options.direction = direction;
    return Accept();
}

// At most three characters of the code page, as an extension field holds
// them.
Verdict CheckExtension(const std::string& typed, const std::string& value)
{
    const auto length = Utf8Length(value);
    if (!length || *length > EXTENSION_FIELD_LENGTH || FirstOutsideCodePage(value)) {
        return Verdict::Refused(texts::ExtensionRefused(typed, value));
    }
    return Accept();
}

// The options, in the order --help lists them. A new option is one more row
// here, with the handler that takes it into the options.
std::vector<OptionEntry> MakeOptionTable()
{
    using K = ValueKind;
    using G = OptionGroup;
    return {
        {"walzenstellung",
         {"walze"},
         'w',
         "BUCHSTABEN",
         K::Text,
         G::KeySetting,
         texts::RotorLettersHelp(DEFAULT_ROTOR_LETTERS),
         true,
         [](Options& o, const GivenOption& g) {
             o.walze = g.value;
             o.walzeGiven = true;
             return CheckRotorLetters(g.typed, g.value);
         }},
        {"walzennummern",
         {"nummer"},
         'n',
         "ZIFFERN",
         K::Text,
         G::KeySetting,
         texts::RotorDigitsHelp(DEFAULT_ROTOR_DIGITS),
         true,
         [](Options& o, const GivenOption& g) {
             o.nummer = g.value;
             o.nummerGiven = true;
             return CheckRotorDigits(g.typed, g.value);
         }},
        {"schluesseltiefe",
         {"tiefe", "schlüsseltiefe"},
         't',
         "N",
         K::Depth,
         G::KeySetting,
         texts::DepthHelp(DEFAULT_KEY_DEPTH),
         false,
         [](Options& o, const GivenOption& g) {
             const auto depth = ParseDepth(g.value);
             if (!depth) {
                 return Verdict::Refused(DepthError(g.typed, g.value));
             }
             o.tiefe = *depth;
             o.tiefeGiven = true;
             return Accept();
         }},
        {"schluessel-datei",
         {"kennwort-datei", "schlüssel-datei"},
         's',
         "DATEI",
         K::File,
         G::KeySetting,
         "Schlüssel aus DATEI („-“: Standardeingabe)",
         false,
         [](Options& o, const GivenOption& g) {
             o.keyFile = g.value;
             return Accept();
         }},
        {"schluessel-abfragen",
         {"kennwort-abfragen", "schlüssel-abfragen"},
         'a',
         "",
         K::None,
         G::KeySetting,
         "fragt den Schlüssel im Terminal ab",
         false,
         [](Options& o, const GivenOption&) {
             o.askForKey = true;
             return Accept();
         }},
        {"leerer-schluessel",
         {"leerer-schlüssel"},
         0,
         "",
         K::None,
         G::KeySetting,
         "der Schlüssel ist leer",
         false,
         [](Options& o, const GivenOption&) {
             o.emptyKey = true;
             return Accept();
         }},
        {"einstellung-datei",
         {"einstellungsdatei"},
         'E',
         "DATEI",
         K::File,
         G::KeySetting,
         "Schlüsseleinstellung aus DATEI („-“: ebenso)",
         false,
         [](Options& o, const GivenOption& g) {
             o.settingFile = g.value;
             return Accept();
         }},
        {"verschluesseln",
         {"verschlüsseln"},
         'e',
         "",
         K::None,
         G::Other,
         "verschlüsselt, was immer der Name sagt",
         false,
         [](Options& o, const GivenOption&) { return ApplyDirection(Direction::Encrypt, o); }},
        {"entschluesseln",
         {"entschlüsseln"},
         'd',
         "",
         K::None,
         G::Other,
         "entschlüsselt, was immer der Name sagt",
         false,
         [](Options& o, const GivenOption&) { return ApplyDirection(Direction::Decrypt, o); }},
        {"endung",
         {},
         0,
         "ENDUNG",
         K::Text,
         G::Other,
         "Endung im Kopf der zlt-Datei",
         false,
         [](Options& o, const GivenOption& g) {
             o.extension = g.value;
             return CheckExtension(g.typed, g.value);
         }},
        {"mehrere",
         {},
         0,
         "",
         K::None,
         G::Other,
         "jede Datei ist eine QUELLE",
         false,
         [](Options& o, const GivenOption&) {
             o.multiple = true;
             return Accept();
         }},
        {"ziel-ordner",
         {},
         0,
         "ORDNER",
         K::Folder,
         G::Other,
         "gebildete Ziele in ORDNER",
         false,
         [](Options& o, const GivenOption& g) {
             o.targetFolder = g.value;
             return g.value.empty() ? Verdict::Refused(texts::FolderNameMissing(g.typed)) : Accept();
         }},
        {"pruefen",
         {"prüfen"},
         0,
         "",
         K::None,
         G::Other,
         "prüft, ob die Schlüsseleinstellung passt",
         false,
         [](Options& o, const GivenOption&) { return ApplyAction(Action::Check, o); }},
        {"ersetzen",
         {},
         0,
         "",
         K::None,
         G::Other,
         "ersetzt ein vorhandenes ZIEL ohne Rückfrage",
         false,
         [](Options& o, const GivenOption&) {
             o.replace = true;
             return Accept();
         }},
        {"schluessel",
         {"kennwort", "schlüssel"},
         0,
         "",
         K::None,
         G::Other,
         "gibt den Schlüssel der Walzenstellung aus",
         false,
         [](Options& o, const GivenOption&) { return ApplyAction(Action::PrintKeyText, o); }},
        {"leise",
         {"quiet"},
         'q',
         "",
         K::None,
         G::Other,
         "meldet nur Fehler",
         false,
         [](Options& o, const GivenOption&) {
             o.quiet = true;
             return Accept();
         }},
        {"help",
         {},
         'h',
         "",
         K::None,
         G::Other,
         "zeigt die Hilfe",
         false,
         [](Options&, const GivenOption&) { return Accept(); }},
        {"version",
         {},
         'V',
         "",
         K::None,
         G::Other,
         "zeigt die Version",
         false,
         [](Options&, const GivenOption&) { return Accept(); }},
    };
}

bool Given(const Options& options, const std::string& ownName)
{
    return options.typed.count(ownName) != 0;
}

// Where the key text comes from: one source only, and standard input for
// one purpose only.
Verdict CheckKeySources(const Options& options)
{
    const std::string ask = Typed(options, "schluessel-abfragen");
    const std::string file = Typed(options, "schluessel-datei");
    const std::string empty = Typed(options, "leerer-schluessel");
    if (options.askForKey && options.keyFile) {
        return Verdict::Refused(texts::Exclusive(ask, file));
    }
    if (options.emptyKey && (options.askForKey || options.keyFile)) {
        return Verdict::Refused(texts::Exclusive(empty, options.askForKey ? ask : file));
    }
    if (options.action == Action::PrintKeyText && (options.askForKey || options.emptyKey)) {
        return Verdict::Refused(texts::PrintsTheRotorKeyOnly(Typed(options, "schluessel")));
    }
    if (options.action != Action::Transform && (options.direction || options.extension)) {
        const char* own = !options.direction                         ? "endung"
                          : *options.direction == Direction::Encrypt ? "verschluesseln"
                                                                     : "entschluesseln";
        const char* action = options.action == Action::Check ? "pruefen" : "schluessel";
        return Verdict::Refused(texts::OnlyWhenTransforming(Typed(options, own), Typed(options, action)));
    }
    if (options.extension && options.direction == Direction::Decrypt) {
        return Verdict::Refused(texts::OnlyWhenEncrypting(Typed(options, "endung")));
    }
    return Accept();
}

// The setting file holds the rotor letters and digits; giving them twice is
// a mistake that no order of precedence would make right.
Verdict CheckSettingFile(const Options& options)
{
    if (!options.settingFile) {
        return Accept();
    }
    if (options.settingFile->empty()) {
        return Verdict::Refused(texts::EmptyFileName());
    }
    const std::string setting = Typed(options, "einstellung-datei");
    if (options.walzeGiven) {
        return Verdict::Refused(texts::RotorLettersInTheSettingFile(Typed(options, "walzenstellung"), setting));
    }
    if (options.nummerGiven) {
        return Verdict::Refused(texts::RotorDigitsInTheSettingFile(Typed(options, "walzennummern"), setting));
    }
    if (*options.settingFile == "-" && options.keyFile && *options.keyFile == "-") {
        return Verdict::Refused(texts::BothFromStandardInput(setting, Typed(options, "schluessel-datei")));
    }
    return Accept();
}

// --mehrere and --pruefen: every operand is a source.
Verdict ApplySources(const std::vector<std::string>& operands, Options& options)
{
    if (options.action == Action::Check && options.targetFolder) {
        return Verdict::Refused(texts::CheckWritesNothing(Typed(options, "pruefen"), Typed(options, "ziel-ordner")));
    }
    if (operands.empty()) {
        return Verdict::Refused(texts::NoSource());
    }
    for (const std::string& operand : operands) {
        if (operand.empty()) {
            return Verdict::Refused(texts::EmptyFileName());
        }
        if (operand == "-") {
            return Verdict::Refused(texts::StandardInputOnlyAlone());
        }
    }
    options.sources = operands;
    return Accept();
}

// Standard input is the source or the key, not both; standard output has no
// folder.
Verdict CheckStandardStreams(const Options& options)
{
    const bool keyFromInput =
        (options.keyFile && *options.keyFile == "-") || (options.settingFile && *options.settingFile == "-");
    if (options.source == "-" && keyFromInput) {
        return Verdict::Refused(texts::StandardInputForOnePurpose());
    }
    if (options.targetFolder && options.source == "-") {
        return Verdict::Refused(texts::TargetFolderNeedsASourceName(Typed(options, "ziel-ordner")));
    }
    return Accept();
}

// Checks that the operands fit the chosen action.
Verdict ApplyOperands(const std::vector<std::string>& operands, Options& options)
{
    const std::string printKey = Typed(options, "schluessel");
    if (options.action == Action::PrintKeyText && (options.multiple || options.targetFolder)) {
        return Verdict::Refused(
            texts::Exclusive(printKey, Typed(options, options.multiple ? "mehrere" : "ziel-ordner")));
    }
    if (options.action == Action::Check || options.multiple) {
        return ApplySources(operands, options);
    }
    if (options.targetFolder && operands.size() == 2) {
        return Verdict::Refused(texts::Exclusive(Typed(options, "ziel-ordner"), "ein ZIEL"));
    }
    if (options.action == Action::PrintKeyText) {
        if (!operands.empty()) {
            return Verdict::Refused(texts::PrintKeyTakesNoFiles(printKey));
        }
        if (options.keyFile) {
            return Verdict::Refused(texts::Exclusive(printKey, Typed(options, "schluessel-datei")));
        }
        return Accept();
    }
    if (operands.empty()) {
        return Verdict::Refused(texts::NoSource());
    }
    if (operands.size() > 2) {
        return Verdict::Refused(texts::TooManyFiles());
    }
    if (operands[0].empty() || (operands.size() == 2 && operands[1].empty())) {
        return Verdict::Refused(texts::EmptyFileName());
    }
    options.source = operands[0];
    options.target = operands.size() == 2 ? operands[1] : std::string();
    return CheckStandardStreams(options);
}

// A refusal of a value that came with other options in one argument:
// perhaps a file name that starts with "-" ("-datei.txt" is -d -a -t ei.txt).
// A value of the key setting is never repeated.
Verdict WithFileNameHint(Verdict verdict, const OptionEntry& entry, const GivenOption& given)
{
    if (verdict.accepted() || !given.shared || entry.secretValue || given.argument.compare(0, 2, "--") == 0) {
        return verdict;
    }
    return Verdict::Refused(verdict.message() + " " + texts::FileNameHint(given.argument));
}

} // namespace

std::string Typed(const Options& options, const std::string& ownName)
{
    const auto typed = options.typed.find(ownName);
    return typed != options.typed.end() ? typed->second : "--" + ownName;
}

const std::vector<OptionEntry>& OptionTable()
{
    static const std::vector<OptionEntry> table = MakeOptionTable();
    return table;
}

Verdict CheckRotorLetters(const std::string& name, const std::string& value)
{
    const auto length = Utf8Length(value);
    if (!length) {
        return Verdict::Refused(texts::NotUtf8(name));
    }
    if (*length != ROTOR_COUNT) {
        return Verdict::Refused(texts::NotSixCharacters(name, *length));
    }
    if (const auto refusal = RotorLettersRefusal(value)) {
        return Verdict::Refused(*refusal);
    }
    return Accept();
}

Verdict CheckRotorDigits(const std::string& name, const std::string& value)
{
    const bool digits = std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (value.size() != ROTOR_COUNT || !digits) {
        return Verdict::Refused(texts::NotSixDigits(name));
    }
    return Accept();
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
    return texts::DepthRefused(name, value);
}

ParseResult ParseArguments(int argc, char* argv[])
{
    ParseResult result;
    Options& options = result.options;
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    std::vector<std::string> operands;
    result.verdict = ParseArgumentList(
        OptionTable(), arguments,
        [&](const OptionEntry& entry, const GivenOption& given) {
            // How it was typed, for the messages that name it.
            options.typed[entry.name] = given.typed;
            return WithFileNameHint(entry.apply(options, given), entry, given);
        },
        operands);
    if (result.verdict.refused()) {
        return result;
    }
    if (Given(options, "help") || Given(options, "version")) {
        options.action = Given(options, "help") ? Action::Help : Action::Version;
        return result;
    }
    for (const auto check : {CheckSettingFile, CheckKeySources}) {
        if (result.verdict = check(options); result.verdict.refused()) {
            return result;
        }
    }
    result.verdict = ApplyOperands(operands, options);
    return result;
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

} // namespace zeltra::cli
