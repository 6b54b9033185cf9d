#pragma once

#include <optional>
#include <string>

namespace zeltra::cli {

enum class Action { Transform, PrintKeyText, Help, Version };

// The command line, checked for form; texts are kept as given (UTF-8).
struct Options {
    Action action = Action::Transform;
    std::string walze = "RAVOLK";
    std::string nummer = "000000";
    int tiefe = 64;
    std::optional<std::string> keyFile; // "-" for standard input
    std::string source;
    std::string target;   // empty: derived from the source name
    bool replace = false; // --ersetzen: replace an existing target without asking
};

struct ParseResult {
    std::optional<Options> options;
    std::string error; // German, when options is empty
};

ParseResult ParseArguments(int argc, char* argv[]);

// The help text printed by --help.
std::string UsageText();

} // namespace zeltra::cli
