// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "key/key_entry.h"
#include "option_entry.h"
#include "transform/file_transform.h"
#include "verdict.h"

namespace zeltra::cli {

enum class Action { Transform, Check, PrintKeyText, Help, Version };

// The command line, checked for form, and what a setting file adds to it;
// texts are kept as given (UTF-8).
struct Options {
    Action action = Action::Transform;
    std::string walze = DEFAULT_ROTOR_LETTERS;
    std::string nummer = DEFAULT_ROTOR_DIGITS;
    int tiefe = DEFAULT_KEY_DEPTH;
    bool walzeGiven = false; // by --walzenstellung or the setting file
    bool nummerGiven = false;
    bool tiefeGiven = false;
    std::optional<std::string> keyFile;     // "-" for standard input
    std::optional<std::string> settingFile; // "-" for standard input
    std::optional<std::string> keyText;     // the schluessel= line of the setting file, maybe empty
    bool emptyKey = false;                  // --leerer-schluessel: the key text is empty
    std::string source;
    std::string target; // empty: derived from the source name
    // --mehrere and --pruefen: every operand is a source, in order.
    bool multiple = false;
    std::vector<std::string> sources;
    std::optional<std::string> targetFolder; // --ziel-ordner
    bool replace = false;                    // --ersetzen: replace an existing target without asking
    std::optional<Direction> direction;      // -e or -d: whatever the source name says
    std::optional<std::string> extension;    // --endung: the extension field when encrypting
    bool askForKey = false;                  // --schluessel-abfragen: the key text from the terminal
    bool quiet = false;                      // -q: nothing but errors on standard error
    // Each option given, as it was typed ("-t", "--tiefe"), so that messages
    // name it so.
    std::map<OptionId, std::string> typed;
};

// How a message names an option: as it was typed, or by its own name when
// it was not given.
std::string Typed(const Options& options, OptionId option);

// Whether an option was given.
bool Given(const Options& options, OptionId option);

// Every option of zeltra-cli, in the order --help lists them.
const std::vector<OptionEntry>& OptionTable();

// The row of an option in OptionTable.
const OptionEntry& OptionRow(OptionId option);

// The direction of a run for one source: -e or -d, else for standard input
// ("-") Decrypt unless --endung is given, else the source name.
Direction DirectionFor(const Options& options, const std::string& source);

// Whether any source of the run is encrypted.
bool EncryptsAny(const Options& options);

struct ParseResult {
    Options options;
    Verdict verdict = Verdict::Accepted(); // the options are meant only when accepted
};

ParseResult ParseArguments(int argc, char* argv[]);

// Six rotor letters, as --walzenstellung and the setting file take them,
// each one the code page has ("Ж" and "Я" would both become "?"). The
// message names the option or item as given, never the value: it is part
// of the key setting.
Verdict CheckRotorLetters(const std::string& name, const std::string& value);

// Six rotor digits, 0 to 9, as --walzennummern and the setting file take
// them; the message as above.
Verdict CheckRotorDigits(const std::string& name, const std::string& value);

// A key depth as --schluesseltiefe takes it, and the message when it is
// none, repeating the value when one is given.
std::optional<int> ParseDepth(const std::string& value);
std::string DepthError(const std::string& name, const std::optional<std::string>& value);

} // namespace zeltra::cli
