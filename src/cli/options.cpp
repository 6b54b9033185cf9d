// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

#include <algorithm>
#include <stdexcept>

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
        return Verdict::Refused(
            texts::Exclusive(Typed(options, OptionId::Schluessel), Typed(options, OptionId::Pruefen)));
    }
    options.action = action;
    return Accept();
}

Verdict ApplyDirection(Direction direction, Options& options)
{
    if (options.direction && *options.direction != direction) {
        return Verdict::Refused(
            texts::Exclusive(Typed(options, OptionId::Verschluesseln), Typed(options, OptionId::Entschluesseln)));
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

// A row of the table: the option, its own name and its line in --help.
OptionEntry Row(OptionId id, const char* name)
{
    return OptionEntry(id, name).Help(texts::OptionHelp(id));
}

// The options, in the order --help lists them. A new option is one more row
// here, with the handler that takes it into the options.
std::vector<OptionEntry> MakeOptionTable()
{
    using I = OptionId;
    using K = ValueKind;
    using G = OptionGroup;
    return {
        Row(I::Walzenstellung, "walzenstellung")
            .Also({"walze"})
            .Short('w')
            .Takes("BUCHSTABEN", K::Text)
            .In(G::KeySetting)
            .Secret()
            .Does([](Options& o, const GivenOption& g) {
                o.walze = g.value;
                o.walzeGiven = true;
                return CheckRotorLetters(g.typed, g.value);
            }),
        Row(I::Walzennummern, "walzennummern")
            .Also({"nummer"})
            .Short('n')
            .Takes("ZIFFERN", K::Text)
            .In(G::KeySetting)
            .Secret()
            .Does([](Options& o, const GivenOption& g) {
                o.nummer = g.value;
                o.nummerGiven = true;
                return CheckRotorDigits(g.typed, g.value);
            }),
        Row(I::Schluesseltiefe, "schluesseltiefe")
            .Also({"tiefe", "schlüsseltiefe"})
            .Short('t')
            .Takes("N", K::Depth)
            .In(G::KeySetting)
            .Does([](Options& o, const GivenOption& g) {
                const auto depth = ParseDepth(g.value);
                if (!depth) {
                    return Verdict::Refused(DepthError(g.typed, g.value));
                }
                o.tiefe = *depth;
                o.tiefeGiven = true;
                return Accept();
            }),
        Row(I::SchluesselDatei, "schluessel-datei")
            .Also({"kennwort-datei", "schlüssel-datei"})
            .Short('s')
            .Takes("DATEI", K::File)
            .In(G::KeySetting)
            .Does([](Options& o, const GivenOption& g) {
                o.keyFile = g.value;
                return Accept();
            }),
        Row(I::SchluesselAbfragen, "schluessel-abfragen")
            .Also({"kennwort-abfragen", "schlüssel-abfragen"})
            .Short('a')
            .In(G::KeySetting)
            .Does([](Options& o, const GivenOption&) {
                o.askForKey = true;
                return Accept();
            }),
        Row(I::LeererSchluessel, "leerer-schluessel")
            .Also({"leerer-schlüssel"})
            .In(G::KeySetting)
            .Does([](Options& o, const GivenOption&) {
                o.emptyKey = true;
                return Accept();
            }),
        Row(I::EinstellungDatei, "einstellung-datei")
            .Also({"einstellungsdatei"})
            .Short('E')
            .Takes("DATEI", K::File)
            .In(G::KeySetting)
            .Does([](Options& o, const GivenOption& g) {
                o.settingFile = g.value;
                return Accept();
            }),
        Row(I::Verschluesseln, "verschluesseln")
            .Also({"verschlüsseln"})
            .Short('e')
            .Does([](Options& o, const GivenOption&) { return ApplyDirection(Direction::Encrypt, o); }),
        Row(I::Entschluesseln, "entschluesseln")
            .Also({"entschlüsseln"})
            .Short('d')
            .Does([](Options& o, const GivenOption&) { return ApplyDirection(Direction::Decrypt, o); }),
        Row(I::Endung, "endung").Takes("ENDUNG", K::Text).Does([](Options& o, const GivenOption& g) {
            o.extension = g.value;
            return CheckExtension(g.typed, g.value);
        }),
        Row(I::Mehrere, "mehrere").Does([](Options& o, const GivenOption&) {
            o.multiple = true;
            return Accept();
        }),
        Row(I::ZielOrdner, "ziel-ordner").Takes("ORDNER", K::Folder).Does([](Options& o, const GivenOption& g) {
            o.targetFolder = g.value;
            return g.value.empty() ? Verdict::Refused(texts::FolderNameMissing(g.typed)) : Accept();
        }),
        Row(I::Pruefen, "pruefen").Also({"prüfen"}).Does([](Options& o, const GivenOption&) {
            return ApplyAction(Action::Check, o);
        }),
        Row(I::Ersetzen, "ersetzen").Does([](Options& o, const GivenOption&) {
            o.replace = true;
            return Accept();
        }),
        Row(I::Schluessel, "schluessel").Also({"kennwort", "schlüssel"}).Does([](Options& o, const GivenOption&) {
            return ApplyAction(Action::PrintKeyText, o);
        }),
        Row(I::Leise, "leise").Also({"quiet"}).Short('q').Does([](Options& o, const GivenOption&) {
            o.quiet = true;
            return Accept();
        }),
        // --help and --version decide the action once every option is read.
        Row(I::Help, "help").Short('h').Does([](Options&, const GivenOption&) { return Accept(); }),
        Row(I::Version, "version").Short('V').Does([](Options&, const GivenOption&) { return Accept(); }),
    };
}

// Where the key text comes from: one source only, and standard input for
// one purpose only.
Verdict CheckKeySources(const Options& options)
{
    const std::string ask = Typed(options, OptionId::SchluesselAbfragen);
    const std::string file = Typed(options, OptionId::SchluesselDatei);
    const std::string empty = Typed(options, OptionId::LeererSchluessel);
    if (options.askForKey && options.keyFile) {
        return Verdict::Refused(texts::Exclusive(ask, file));
    }
    if (options.emptyKey && (options.askForKey || options.keyFile)) {
        return Verdict::Refused(texts::Exclusive(empty, options.askForKey ? ask : file));
    }
    if (options.action == Action::PrintKeyText && (options.askForKey || options.emptyKey)) {
        return Verdict::Refused(texts::PrintsTheRotorKeyOnly(Typed(options, OptionId::Schluessel)));
    }
    if (options.action != Action::Transform && (options.direction || options.extension)) {
        const OptionId own = !options.direction                         ? OptionId::Endung
                             : *options.direction == Direction::Encrypt ? OptionId::Verschluesseln
                                                                        : OptionId::Entschluesseln;
        const OptionId action = options.action == Action::Check ? OptionId::Pruefen : OptionId::Schluessel;
        return Verdict::Refused(texts::OnlyWhenTransforming(Typed(options, own), Typed(options, action)));
    }
    if (options.extension && options.direction == Direction::Decrypt) {
        return Verdict::Refused(texts::OnlyWhenEncrypting(Typed(options, OptionId::Endung)));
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
    const std::string setting = Typed(options, OptionId::EinstellungDatei);
    if (options.walzeGiven) {
        return Verdict::Refused(texts::RotorLettersInTheSettingFile(Typed(options, OptionId::Walzenstellung), setting));
    }
    if (options.nummerGiven) {
        return Verdict::Refused(texts::RotorDigitsInTheSettingFile(Typed(options, OptionId::Walzennummern), setting));
    }
    if (*options.settingFile == "-" && options.keyFile && *options.keyFile == "-") {
        return Verdict::Refused(texts::BothFromStandardInput(setting, Typed(options, OptionId::SchluesselDatei)));
    }
    return Accept();
}

// --mehrere and --pruefen: every operand is a source.
Verdict ApplySources(const std::vector<std::string>& operands, Options& options)
{
    if (options.action == Action::Check && options.targetFolder) {
        return Verdict::Refused(
            texts::CheckWritesNothing(Typed(options, OptionId::Pruefen), Typed(options, OptionId::ZielOrdner)));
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
        return Verdict::Refused(texts::TargetFolderNeedsASourceName(Typed(options, OptionId::ZielOrdner)));
    }
    return Accept();
}

// Checks that the operands fit the chosen action.
Verdict ApplyOperands(const std::vector<std::string>& operands, Options& options)
{
    const std::string printKey = Typed(options, OptionId::Schluessel);
    if (options.action == Action::PrintKeyText && (options.multiple || options.targetFolder)) {
        return Verdict::Refused(
            texts::Exclusive(printKey, Typed(options, options.multiple ? OptionId::Mehrere : OptionId::ZielOrdner)));
    }
    if (options.action == Action::Check || options.multiple) {
        return ApplySources(operands, options);
    }
    if (options.targetFolder && operands.size() == 2) {
        return Verdict::Refused(texts::Exclusive(Typed(options, OptionId::ZielOrdner), texts::OneTarget()));
    }
    if (options.action == Action::PrintKeyText) {
        if (!operands.empty()) {
            return Verdict::Refused(texts::PrintKeyTakesNoFiles(printKey));
        }
        if (options.keyFile) {
            return Verdict::Refused(texts::Exclusive(printKey, Typed(options, OptionId::SchluesselDatei)));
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

std::string Typed(const Options& options, OptionId option)
{
    const auto typed = options.typed.find(option);
    return typed != options.typed.end() ? typed->second : "--" + OptionRow(option).name;
}

bool Given(const Options& options, OptionId option)
{
    return options.typed.count(option) != 0;
}

const std::vector<OptionEntry>& OptionTable()
{
    static const std::vector<OptionEntry> table = MakeOptionTable();
    return table;
}

const OptionEntry& OptionRow(OptionId option)
{
    const std::vector<OptionEntry>& table = OptionTable();
    const auto row =
        std::find_if(table.begin(), table.end(), [option](const OptionEntry& entry) { return entry.id == option; });
    if (row == table.end()) {
        throw std::logic_error("an option without a row in the option table");
    }
    return *row;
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
            options.typed[entry.id] = given.typed;
            return WithFileNameHint(entry.apply(options, given), entry, given);
        },
        operands);
    if (result.verdict.refused()) {
        return result;
    }
    if (Given(options, OptionId::Help) || Given(options, OptionId::Version)) {
        options.action = Given(options, OptionId::Help) ? Action::Help : Action::Version;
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
