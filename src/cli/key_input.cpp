// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_input.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "cli_texts.h"
#include "io/file_system.h"
#include "key/codepage.h"
#include "key/key_entry.h"
#include "key_prompt.h"
#include "key_text.h"
#include "transform_messages.h"

namespace zeltra::cli {
namespace {

constexpr char UTF8_BOM[] = "\xEF\xBB\xBF";

// A key file longer than this cannot hold a key text the check value is
// defined for: at most four bytes a character, a byte order mark and one
// line end.
constexpr std::size_t MAX_KEY_FILE_BYTES = 4 * MAX_KEY_TEXT_LENGTH + 3 + 2;

// The rotors of the options, as the window's entry fields take them: letters
// upper-cased, one character per rotor.
KeySetting RotorSetting(const Options& options)
{
    return KeySettingFromRotorTexts(EnteredRotorLetters(ToAnsi(options.walze)), ToAnsi(options.nummer), {});
}

// A key file that cannot be used is a key input that cannot be used,
// whatever the reason: status 2.
Outcome KeyFileFailure(const std::string& path, const std::string& reason)
{
    return {Failure::Usage, texts::KeyFileRefused(path, reason), 0};
}

// The key text proper: without a byte order mark that an editor may have
// put in front, and without one line end at the end ("\n" or "\r\n").
std::string StripFraming(std::string text)
{
    if (text.compare(0, 3, UTF8_BOM) == 0) {
        text.erase(0, 3);
    }
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
    }
    return text;
}

std::string TooLongMessage()
{
    return DescribeError({TransformError::KeyTextTooLong, 0}, "", "");
}

// Reads at most limit + 1 bytes, so that an overlong file shows itself.
std::error_code ReadAtMost(std::FILE* file, std::size_t limit, std::string& text)
{
    std::vector<unsigned char> buffer(limit + 1);
    std::size_t got = 0;
    const std::error_code error = DefaultFileSystem().Read(file, buffer.data(), buffer.size(), got);
    text.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
    return error;
}

// The key text of the key file, or the failure that it stands for.
Outcome KeyTextFromFile(const std::string& path, std::string& text)
{
    std::string raw;
    if (const std::error_code error = ReadInput(path, MAX_KEY_FILE_BYTES, raw)) {
        return KeyFileFailure(path, texts::CannotBeRead(error.value()));
    }
    if (raw.size() > MAX_KEY_FILE_BYTES) {
        return {Failure::Usage, TooLongMessage(), 0};
    }
    text = StripFraming(raw);
    if (!Utf8Length(text)) {
        return KeyFileFailure(path, texts::KeyFileNotUtf8());
    }
    // An empty file, a lone line end or the empty output of a failed
    // pipeline would encrypt with no key text at all.
    if (text.empty()) {
        return KeyFileFailure(path, texts::KeyFileEmpty());
    }
    return {};
}

// The key text typed at the terminal, or the failure that it stands for.
Outcome KeyTextFromTerminal(const Options& options, std::string& text)
{
    if (Outcome asked = AskForKeyText(EncryptsAny(options), text); !asked.ok()) {
        return asked;
    }
    if (!Utf8Length(text)) {
        return {Failure::Usage, texts::TypedKeyNotUtf8(), 0};
    }
    if (text.empty()) {
        return {Failure::Usage, texts::NoKeyTyped(), 0};
    }
    return {};
}

// "-" on a terminal means: ask the person at the keyboard.
bool AsksForKey(const Options& options)
{
    return options.askForKey || (options.keyFile && *options.keyFile == "-" && isatty(STDIN_FILENO) != 0);
}

} // namespace

std::error_code ReadInput(const std::string& path, std::size_t limit, std::string& text)
{
    if (path == "-") {
        return ReadAtMost(stdin, limit, text);
    }
    FileSystem::File file;
    if (const std::error_code error = DefaultFileSystem().OpenRead(path, file)) {
        return error;
    }
    return ReadAtMost(file.get(), limit, text);
}

std::string RotorKeyTextFor(const Options& options)
{
    return RotorKeyText(RotorSetting(options), options.tiefe).value_or(std::string());
}

bool UsesTheWellKnownSetting(const Options& options)
{
    const KeySetting rotors = RotorSetting(options);
    const KeySetting known = KeySettingFromRotorTexts(DEFAULT_ROTOR_LETTERS, DEFAULT_ROTOR_DIGITS, {});
    const bool ownKeyText = options.keyFile || options.askForKey || (options.keyText && !options.keyText->empty());
    return rotors.walze == known.walze && rotors.walzeNr == known.walzeNr && !ownKeyText;
}

KeyInput KeyInputFor(const Options& options)
{
    KeyInput input{RotorSetting(options), {}};
    if (options.emptyKey) {
        return input;
    }
    if (!options.keyFile && !options.keyText && !options.askForKey) {
        input.key.kennwort = RotorKeyTextFor(options);
        return input;
    }
    std::string text;
    if (options.keyText) {
        text = *options.keyText;
    } else if (AsksForKey(options)) {
        input.outcome = KeyTextFromTerminal(options, text);
        if (!input.outcome.ok()) {
            return input;
        }
    } else {
        input.outcome = KeyTextFromFile(*options.keyFile, text);
        if (!input.outcome.ok()) {
            return input;
        }
    }
    // A character the code page lacks would silently become another key.
    if (const auto refusal = KeyTextRefusal(text)) {
        input.outcome = {Failure::Usage, *refusal, 0};
        return input;
    }
    input.key.kennwort = ToAnsi(text);
    return input;
}

} // namespace zeltra::cli
