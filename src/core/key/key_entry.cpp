// SPDX-License-Identifier: GPL-3.0-or-later
#include "key/key_entry.h"

#include <algorithm>

#include "key/codepage.h"
#include "key/generators.h"

namespace zeltra {

bool IsKeyDepth(int depth)
{
    return std::find(KEY_DEPTHS.begin(), KEY_DEPTHS.end(), depth) != KEY_DEPTHS.end();
}

KeySetting KeySettingFromFields(const RotorFields& letters, const RotorFields& digits, const std::string& keyText)
{
    KeySetting key;
    key.walze = letters;
    key.walzeNr = digits;
    key.kennwort = keyText;
    return key;
}

KeySetting KeySettingFromRotorTexts(const std::string& letters, const std::string& digits, const std::string& keyText)
{
    RotorFields letterFields;
    RotorFields digitFields;
    for (std::size_t i = 0; i < ROTOR_COUNT; ++i) {
        letterFields[i] = i < letters.size() ? letters.substr(i, 1) : std::string();
        digitFields[i] = i < digits.size() ? digits.substr(i, 1) : std::string();
    }
    return KeySettingFromFields(letterFields, digitFields, keyText);
}

std::string EnteredRotorLetters(const std::string& letters)
{
    return AnsiUpper(letters);
}

std::optional<std::string> RotorKeyText(const KeySetting& key, int depth)
{
    std::array<unsigned char, ROTOR_COUNT> letters{};
    std::array<int, ROTOR_COUNT> digits{};
    for (std::size_t i = 0; i < ROTOR_COUNT; ++i) {
        if (key.walze[i].empty()) {
            return std::nullopt;
        }
        letters[i] = static_cast<unsigned char>(key.walze[i][0]);
        digits[i] = RotorDigitValue(key.walzeNr[i]);
    }
    return KeyTextFromRotors(letters, digits, depth);
}

KeySetting DefaultKeySetting()
{
    KeySetting key = KeySettingFromRotorTexts(DEFAULT_ROTOR_LETTERS, DEFAULT_ROTOR_DIGITS, {});
    key.kennwort = RotorKeyText(key, DEFAULT_KEY_DEPTH).value_or(std::string());
    return key;
}

bool IsWellKnownSetting(const KeySetting& key)
{
    const KeySetting known = KeySettingFromRotorTexts(DEFAULT_ROTOR_LETTERS, DEFAULT_ROTOR_DIGITS, {});
    for (std::size_t i = 0; i < ROTOR_COUNT; ++i) {
        const bool sameLetter = !key.walze[i].empty() && key.walze[i][0] == known.walze[i][0];
        if (!sameLetter || RotorDigitValue(key.walzeNr[i]) != RotorDigitValue(known.walzeNr[i])) {
            return false;
        }
    }
    if (key.kennwort.empty()) {
        return true;
    }
    return std::any_of(KEY_DEPTHS.begin(), KEY_DEPTHS.end(),
                       [&](int depth) { return RotorKeyText(known, depth) == key.kennwort; });
}

TransformStatus KeySettingStatus(const KeySetting& key)
{
    switch (CheckKeySetting(key)) {
    case KeySettingError::None: return {};
    case KeySettingError::MissingRotorLetter: return {TransformError::MissingRotorLetter, 0};
    case KeySettingError::KeyTextTooLong: return {TransformError::KeyTextTooLong, 0};
    }
    return {};
}

} // namespace zeltra
