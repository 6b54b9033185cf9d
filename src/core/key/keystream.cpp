// SPDX-License-Identifier: GPL-3.0-or-later
#include "key/keystream.h"

#include <cmath>
#include <stdexcept>

#include "key/codepage.h"

namespace zeltra {

KeySettingError CheckKeySetting(const KeySetting& key)
{
    for (const std::string& letter : key.walze) {
        if (letter.empty()) {
            return KeySettingError::MissingRotorLetter;
        }
    }
    if (key.kennwort.size() > MAX_KEY_TEXT_LENGTH) {
        return KeySettingError::KeyTextTooLong;
    }
    return KeySettingError::None;
}

int RotorDigitValue(const std::string& field)
{
    if (!field.empty() && field[0] >= '0' && field[0] <= '9') {
        return field[0] - '0';
    }
    return 0;
}

double Frac(double x)
{
    return x - std::floor(x);
}

double RndNext(double x)
{
    double y = x * 9821.0;
    y = y + 0.211327;
    return Frac(y);
}

std::string XorText(const std::string& text, const std::string& key)
{
    if (key.empty()) {
        throw std::invalid_argument("XorText: empty key");
    }
    const std::string upper = AnsiUpper(key);
    std::string out(text.size(), '\0');
    std::size_t p = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out[i] = static_cast<char>(text[i] ^ upper[p]);
        if (++p == upper.size()) {
            p = 0;
        }
    }
    return out;
}

namespace {

void RequireUsable(const KeySetting& key)
{
    if (CheckKeySetting(key) != KeySettingError::None) {
        throw std::invalid_argument("key setting is incomplete or its key text too long");
    }
}

double LetterCode(const std::string& field)
{
    return static_cast<double>(static_cast<unsigned char>(field[0]));
}

} // namespace

Keystream KeyGen(const KeySetting& key)
{
    RequireUsable(key);

    // The seed is formed strictly left to right, one rounding per step.
    double s = LetterCode(key.walze[0]) / 100.0;
    s = s * LetterCode(key.walze[1]);
    s = s * LetterCode(key.walze[2]);
    s = s / 100.0;
    s = s * LetterCode(key.walze[3]);
    s = s * LetterCode(key.walze[4]);
    s = s / 100.0;
    s = s * LetterCode(key.walze[5]);
    double x = s / 1000.0;

    std::string raw(BLOCK_SIZE, '\0');
    for (char& b : raw) {
        x = RndNext(x);
        b = static_cast<char>(static_cast<int>(std::floor(x * 255.0)));
    }
    if (!key.kennwort.empty()) {
        raw = XorText(raw, key.kennwort);
    }

    Keystream keystream{};
    for (std::size_t i = 0; i < BLOCK_SIZE; ++i) {
        keystream[i] = static_cast<unsigned char>(raw[i]);
    }
    return keystream;
}

Keystream UpperKeystream(const Keystream& keystream)
{
    Keystream upper{};
    for (std::size_t i = 0; i < BLOCK_SIZE; ++i) {
        upper[i] = AnsiUpper(keystream[i]);
    }
    return upper;
}

} // namespace zeltra
