// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace zeltra {

constexpr std::size_t BLOCK_SIZE = 16384;

// The key text may hold at most this many characters: the check value is
// defined up to that length.
constexpr std::size_t MAX_KEY_TEXT_LENGTH = 32767;

// The key setting as the window's fields hold it, every text a byte string
// in the single-byte code page.
struct KeySetting {
    std::array<std::string, 6> walze{};   // rotor letters, one character each
    std::array<std::string, 6> walzeNr{}; // rotor digits, "0" to "9"
    std::string kennwort;                 // key text, any length
};

using Keystream = std::array<unsigned char, BLOCK_SIZE>;

enum class KeySettingError { None, MissingRotorLetter, KeyTextTooLong };

// Whether KeyGen and SchluesselTest are defined for this setting.
KeySettingError CheckKeySetting(const KeySetting& key);

// Numeric value of a rotor digit field: the value of a leading digit, 0 when
// the field does not start with one.
int RotorDigitValue(const std::string& field);

// x - floor(x).
double Frac(double x);

// One step of the recurrence x <- frac(9821 * x + 0.211327), one rounding per
// operation.
double RndNext(double x);

// Combines text byte by byte with the upper-cased key, repeated cyclically.
// The key must not be empty.
std::string XorText(const std::string& text, const std::string& key);

// The 16384-byte keystream of a key setting. Throws std::invalid_argument
// when CheckKeySetting does not return None.
Keystream KeyGen(const KeySetting& key);

// The keystream upper-cased byte by byte, as every block meets it.
Keystream UpperKeystream(const Keystream& keystream);

} // namespace zeltra
