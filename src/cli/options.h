#pragma once

#include <optional>
#include <string>
#include <vector>

#include "key_entry.h"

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
};

struct ParseResult {
    std::optional<Options> options;
    std::string error; // German, when options is empty
};

ParseResult ParseArguments(int argc, char* argv[]);

// Six rotor letters or digits, as --walze and --nummer take them: a German
// message naming the option or item when the value does not fit.
std::string CheckSixCharacters(const std::string& name, const std::string& value);

// A key depth as --tiefe takes it, and the message when it is none.
std::optional<int> ParseDepth(const std::string& value);
std::string DepthError(const std::string& name, const std::string& value);

// The help text printed by --help.
std::string UsageText();

} // namespace zeltra::cli
