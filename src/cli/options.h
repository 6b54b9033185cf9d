// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "key/key_entry.h"
#include "transform/file_transform.h"

namespace zeltra::cli {

enum class Action { Transform, Check, PrintKeyText, Help, Version };

// The command line, checked for form, and what a setting file adds to it;
// texts are kept as given (UTF-8).
struct Options {
    Action action = Action::Transform;
    std::string walze = DEFAULT_ROTOR_LETTERS;
    std::string nummer = DEFAULT_ROTOR_DIGITS;
    int tiefe = DEFAULT_KEY_DEPTH;
    bool walzeGiven = false; // by --walze or the setting file
    bool nummerGiven = false;
    bool tiefeGiven = false;
    std::optional<std::string> keyFile;     // "-" for standard input
    std::optional<std::string> settingFile; // "-" for standard input
    std::optional<std::string> keyText;     // the kennwort= line of the setting file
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
};

// The direction of a run for one source: -e or -d, else for standard input
// ("-") Decrypt unless --endung is given, else the source name.
Direction DirectionFor(const Options& options, const std::string& source);

// Whether any source of the run is encrypted.
bool EncryptsAny(const Options& options);

struct ParseResult {
    std::optional<Options> options;
    std::string error; // German, when options is empty
};

ParseResult ParseArguments(int argc, char* argv[]);

// Six rotor letters or digits, as --walzenstellung and --walzennummern take them: a German
// message naming the option or item when the value does not fit. The value
// itself is never repeated: it is part of the key setting.
std::string CheckSixCharacters(const std::string& name, const std::string& value);

// Six rotor letters, each one the code page has ("Ж" and "Я" would both
// become "?"); the message when they are not.
std::string CheckRotorLetters(const std::string& name, const std::string& value);

// A key depth as --schluesseltiefe takes it, and the message when it is none,
// repeating the value when one is given.
std::optional<int> ParseDepth(const std::string& value);
std::string DepthError(const std::string& name, const std::optional<std::string>& value);

// The help text printed by --help.
std::string UsageText();

// The text printed by --version.
std::string VersionText();

} // namespace zeltra::cli
