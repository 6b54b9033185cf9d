// SPDX-License-Identifier: GPL-3.0-or-later
#include "argument_parser.h"

#include <algorithm>

#include "cli_texts.h"
#include "utf8.h"

namespace zeltra::cli {
namespace {

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// The option a long name stands for, and the name it was taken as.
struct LongMatch {
    const OptionEntry* entry = nullptr;
    std::string name;
};

// Every name of an option, its own first.
std::vector<std::string> NamesOf(const OptionEntry& entry)
{
    std::vector<std::string> names{entry.name};
    names.insert(names.end(), entry.aliases.begin(), entry.aliases.end());
    return names;
}

// The options whose names begin with an abbreviation, each once, in the
// order of the table, with the first of its names that does.
std::vector<LongMatch> Candidates(const std::vector<OptionEntry>& table, const std::string& abbreviation)
{
    std::vector<LongMatch> found;
    for (const OptionEntry& entry : table) {
        for (const std::string& name : NamesOf(entry)) {
            if (StartsWith(name, abbreviation)) {
                found.push_back({&entry, name});
                break;
            }
        }
    }
    return found;
}

class ArgumentReader {
public:
    ArgumentReader(const std::vector<OptionEntry>& table, const std::vector<std::string>& arguments,
                   const OptionHandler& onOption)
        : table_(table), arguments_(arguments), onOption_(onOption)
    {
    }

    Verdict Read(std::vector<std::string>& operands)
    {
        for (next_ = 0; next_ < arguments_.size();) {
            const std::string& argument = arguments_[next_++];
            if (argument == "--") {
                operands.insert(operands.end(), arguments_.begin() + static_cast<std::ptrdiff_t>(next_),
                                arguments_.end());
                break;
            }
            Verdict verdict = Verdict::Accepted();
            if (StartsWith(argument, "--")) {
                verdict = Long(argument);
            } else if (argument.size() > 1 && argument[0] == '-') {
                verdict = Short(argument);
            } else {
                operands.push_back(argument);
            }
            if (verdict.refused()) {
                return verdict;
            }
        }
        return Verdict::Accepted();
    }

private:
    Verdict Long(const std::string& argument)
    {
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const std::string shownName = argument.substr(0, equals);
        LongMatch match;
        for (const OptionEntry& entry : table_) {
            for (const std::string& own : NamesOf(entry)) {
                if (!name.empty() && own == name) {
                    match = {&entry, own};
                }
            }
        }
        if (match.entry == nullptr && !name.empty()) {
            const std::vector<LongMatch> candidates = Candidates(table_, name);
            if (candidates.size() > 1) {
                std::vector<std::string> names;
                for (const LongMatch& candidate : candidates) {
                    names.push_back("--" + candidate.entry->name);
                }
                return Verdict::Refused(texts::AmbiguousOption(shownName, names));
            }
            if (candidates.size() == 1) {
                match = candidates.front();
            }
        }
        if (match.entry == nullptr) {
            return Verdict::Refused(texts::UnknownOption(shownName, argument));
        }
        GivenOption given{"--" + match.name, {}, argument, false};
        if (!match.entry->takesValue()) {
            if (equals != std::string::npos) {
                // The value is not repeated: it may well be a secret.
                return Verdict::Refused(texts::ValueNotTaken(given.typed));
            }
        } else if (equals != std::string::npos) {
            given.value = argument.substr(equals + 1);
            given.shared = true;
        } else if (next_ < arguments_.size()) {
            given.value = arguments_[next_++];
        } else {
            return Verdict::Refused(texts::ValueMissing(given.typed));
        }
        return onOption_(*match.entry, given);
    }

    // A group of short options; the first that takes a value takes the
    // rest of the argument, or the next argument when nothing is left.
    Verdict Short(const std::string& argument)
    {
        for (std::size_t i = 1; i < argument.size();) {
            const std::size_t start = i;
            DecodeUtf8(argument, i);
            const std::string letter = argument.substr(start, i - start);
            const auto entry = std::find_if(table_.begin(), table_.end(), [&](const OptionEntry& s) {
                return s.shortForm != 0 && letter == std::string(1, s.shortForm);
            });
            if (entry == table_.end()) {
                return Verdict::Refused(texts::UnknownOption("-" + letter, argument));
            }
            GivenOption given{"-" + letter, {}, argument, argument.size() > 2};
            if (entry->takesValue()) {
                if (i < argument.size()) {
                    given.value = argument.substr(i);
                } else if (next_ < arguments_.size()) {
                    given.value = arguments_[next_++];
                } else {
                    return Verdict::Refused(texts::ValueMissing(given.typed));
                }
                i = argument.size();
            }
            if (Verdict verdict = onOption_(*entry, given); verdict.refused()) {
                return verdict;
            }
        }
        return Verdict::Accepted();
    }

    const std::vector<OptionEntry>& table_;
    const std::vector<std::string>& arguments_;
    const OptionHandler& onOption_;
    std::size_t next_ = 0;
};

} // namespace

Verdict ParseArgumentList(const std::vector<OptionEntry>& table, const std::vector<std::string>& arguments,
                          const OptionHandler& onOption, std::vector<std::string>& operands)
{
    return ArgumentReader(table, arguments, onOption).Read(operands);
}

} // namespace zeltra::cli
