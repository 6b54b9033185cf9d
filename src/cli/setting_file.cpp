// SPDX-License-Identifier: GPL-3.0-or-later
#include "setting_file.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli_texts.h"
#include "key/codepage.h"
#include "key/keystream.h"
#include "key_input.h"
#include "status/transform_error.h"
#include "transform_messages.h"

namespace zeltra::cli {
namespace {

// Room for the longest key text (at most four bytes a character), the other
// items, a byte order mark and line ends.
constexpr std::size_t MAX_SETTING_FILE_BYTES = 4 * MAX_KEY_TEXT_LENGTH + 1024;

enum Item { WALZE, NUMMER, TIEFE, KENNWORT, ITEM_COUNT };

// The names of each item: its own first, then the older ones and the
// spelling with an umlaut, as the options have them.
const std::array<std::vector<std::string>, ITEM_COUNT> ITEM_NAMES = {{
    {"walzenstellung", "walze"},
    {"walzennummern", "nummer"},
    {"schluesseltiefe", "tiefe", "schlüsseltiefe"},
    {"schluessel", "kennwort", "schlüssel"},
}};

std::optional<Item> ItemNamed(const std::string& name)
{
    for (std::size_t i = 0; i < ITEM_NAMES.size(); ++i) {
        for (const std::string& itemName : ITEM_NAMES[i]) {
            if (name == itemName) {
                return static_cast<Item>(i);
            }
        }
    }
    return std::nullopt;
}

// Reads a setting file line by line and checks each item. Every failure is
// one of the key setting: status 2, as for a key file.
class SettingReader {
public:
    SettingReader(const std::string& path, Options& options) : path_(path), options_(options) {}

    Outcome Read()
    {
        std::string text;
        if (const std::error_code error = ReadInput(path_, MAX_SETTING_FILE_BYTES, text)) {
            return Fail(texts::CannotBeRead(error.value()));
        }
        if (text.size() > MAX_SETTING_FILE_BYTES) {
            return Fail(texts::SettingFileTooLong());
        }
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            text.erase(0, 3);
        }
        std::size_t start = 0;
        for (int number = 1; start < text.size(); ++number) {
            const std::size_t end = text.find('\n', start);
            std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            start = end == std::string::npos ? text.size() : end + 1;
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (Outcome outcome = Line(number, line); !outcome.ok()) {
                return outcome;
            }
        }
        return Complete();
    }

private:
    Outcome Fail(const std::string& reason) const
    {
        return {Failure::Usage, texts::SettingFileRefused(path_, reason), 0};
    }

    Outcome FailAt(int number, const std::string& reason) const
    {
        return {Failure::Usage, texts::SettingLineRefused(path_, number, reason), 0};
    }

    Outcome Line(int number, const std::string& line)
    {
        if (line.empty()) {
            return {};
        }
        if (!Utf8Length(line)) {
            return FailAt(number, texts::SettingLineNotUtf8());
        }
        // No message repeats the line: it may hold the key text, or be the
        // first line of any file given as setting file by mistake.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            return FailAt(number, texts::SettingLineWithoutEquals());
        }
        const std::string name = line.substr(0, equals);
        const std::optional<Item> item = ItemNamed(name);
        if (!item) {
            return FailAt(number, texts::SettingNameUnknown());
        }
        if (lines_[*item] != 0) {
            return FailAt(number, texts::SettingGivenTwice(name, lines_[*item]));
        }
        lines_[*item] = number;
        const Verdict verdict = Apply(*item, name, line.substr(equals + 1));
        return verdict.accepted() ? Outcome{} : FailAt(number, verdict.message());
    }

    // Takes one item, named as in the file, into the options.
    Verdict Apply(Item item, const std::string& name, const std::string& value)
    {
        switch (item) {
        case WALZE: options_.walze = value; return CheckRotorLetters(name, value);
        case NUMMER: options_.nummer = value; return CheckRotorDigits(name, value);
        case TIEFE: return ApplyDepth(name, value);
        case KENNWORT: return ApplyKeyText(name, value);
        case ITEM_COUNT: break;
        }
        return Verdict::Accepted();
    }

    Verdict ApplyDepth(const std::string& name, const std::string& value)
    {
        if (options_.tiefeGiven) {
            return Verdict::Refused(texts::Exclusive(name, Typed(options_, OptionId::Schluesseltiefe)));
        }
        const std::optional<int> depth = ParseDepth(value);
        if (!depth) {
            return Verdict::Refused(DepthError(name, std::nullopt));
        }
        options_.tiefe = *depth;
        return Verdict::Accepted();
    }

    // An empty value is a key text too: the empty one, as an empty field in
    // the window gives it.
    Verdict ApplyKeyText(const std::string& name, const std::string& value)
    {
        for (const OptionId other :
             {OptionId::SchluesselDatei, OptionId::SchluesselAbfragen, OptionId::LeererSchluessel}) {
            if (Given(options_, other)) {
                return Verdict::Refused(texts::Exclusive(name, Typed(options_, other)));
            }
        }
        if (options_.action == Action::PrintKeyText) {
            return Verdict::Refused(texts::PrintsTheRotorKeyOnly(Typed(options_, OptionId::Schluessel)));
        }
        options_.keyText = value;
        return Verdict::Accepted();
    }

    // The rotor letters and digits are the key; a file without them would
    // fall back to the well-known defaults.
    Outcome Complete()
    {
        for (const Item needed : {WALZE, NUMMER}) {
            if (lines_[needed] == 0) {
                return Fail(texts::SettingLineMissing(ITEM_NAMES[needed].front()));
            }
        }
        options_.walzeGiven = options_.nummerGiven = true;
        return {};
    }

    const std::string& path_;
    Options& options_;
    std::array<int, ITEM_COUNT> lines_{}; // the line of each item, 0 when none yet
};

} // namespace

Outcome ApplySettingFile(Options& options)
{
    if (!options.settingFile) {
        return {};
    }
    return SettingReader(*options.settingFile, options).Read();
}

} // namespace zeltra::cli
