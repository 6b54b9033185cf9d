// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "option_id.h"
#include "verdict.h"

namespace zeltra::cli {

struct Options;

// What an option's value is: how the bash completion offers it.
enum class ValueKind {
    None,   // the option takes no value
    Text,   // free text, nothing to offer
    File,   // a file name ("-" for standard input)
    Folder, // a folder name
    Depth,  // a key depth
};

// The part of --help that lists an option.
enum class OptionGroup { KeySetting, Other };

// How an option appeared on the command line, for its handler and for
// messages, which name an option as it was typed.
struct GivenOption {
    std::string typed;    // "-t", "--tiefe"; an abbreviation by the name it stands for
    std::string value;    // empty for an option that takes none
    std::string argument; // the whole argument the option came in ("-datei.txt")
    bool shared = false;  // that argument held more: other short options or the value
};

// One option of zeltra-cli: everything the parser, --help and the bash
// completion need, and the handler that takes it into the options. A row is
// written with named steps, each field by its name:
//   OptionEntry(OptionId::Walzennummern, "walzennummern").Also({"nummer"})
//       .Short('n').Takes("ZIFFERN", ValueKind::Text).In(OptionGroup::KeySetting)
//       .Secret().Help(...).Does(handler)
struct OptionEntry {
    using Handler = Verdict (*)(Options& options, const GivenOption& given);

    OptionEntry(OptionId ownId, std::string ownName) : id(ownId), name(std::move(ownName)) {}

    OptionId id;
    std::string name;                 // its own long name, without "--"
    std::vector<std::string> aliases; // older names and spellings with umlauts, still understood
    char shortForm = 0;               // 0 when it has none
    std::string valueName;            // "DATEI"; empty when it takes no value
    ValueKind kind = ValueKind::None;
    OptionGroup group = OptionGroup::Other;
    std::string help;         // its line in --help, word for word in the manual
    bool secretValue = false; // the value is part of the key setting and never shown
    Handler apply = nullptr;

    bool takesValue() const { return !valueName.empty(); }

    OptionEntry Also(std::vector<std::string> otherNames) &&
    {
        aliases = std::move(otherNames);
        return std::move(*this);
    }
    OptionEntry Short(char form) &&
    {
        shortForm = form;
        return std::move(*this);
    }
    OptionEntry Takes(std::string value, ValueKind valueKind) &&
    {
        valueName = std::move(value);
        kind = valueKind;
        return std::move(*this);
    }
    OptionEntry In(OptionGroup helpGroup) &&
    {
        group = helpGroup;
        return std::move(*this);
    }
    OptionEntry Secret() &&
    {
        secretValue = true;
        return std::move(*this);
    }
    OptionEntry Help(std::string line) &&
    {
        help = std::move(line);
        return std::move(*this);
    }
    OptionEntry Does(Handler handler) &&
    {
        apply = handler;
        return std::move(*this);
    }
};

} // namespace zeltra::cli
