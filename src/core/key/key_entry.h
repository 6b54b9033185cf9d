// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "key/keystream.h"
#include "status/transform_error.h"

namespace zeltra {

// The key setting as a person enters it: six rotor letters, six rotor
// digits, a key depth and a key text. Both front ends start from the same
// setting and build a KeySetting the same way.

constexpr std::size_t ROTOR_COUNT = 6;

// The setting a new window and zeltra-cli start from.
constexpr char DEFAULT_ROTOR_LETTERS[] = "RAVOLK";
constexpr char DEFAULT_ROTOR_DIGITS[] = "000000";
constexpr int DEFAULT_KEY_DEPTH = 64;

// The key depths that can be chosen, in the order the window offers them.
constexpr std::array<int, 4> KEY_DEPTHS = {16, 32, 64, 128};

bool IsKeyDepth(int depth);

// One text per rotor box, in the single-byte code page.
using RotorFields = std::array<std::string, ROTOR_COUNT>;

// The key setting that the rotor boxes and the key text hold, taken as they
// are (code page bytes).
KeySetting KeySettingFromFields(const RotorFields& letters, const RotorFields& digits, const std::string& keyText);

// The key setting of a line of rotor letters and one of rotor digits (code
// page bytes), one character per rotor, as typed: a rotor beyond the end of
// a line stays empty.
KeySetting KeySettingFromRotorTexts(const std::string& letters, const std::string& digits, const std::string& keyText);

// Rotor letters as they are entered: upper-cased in the code page.
std::string EnteredRotorLetters(const std::string& letters);

// The key text of mode Walze for the rotors of key at depth; nothing while a
// rotor letter is missing, since the seed needs all six.
std::optional<std::string> RotorKeyText(const KeySetting& key, int depth);

// The setting a new window shows: the default rotors and their key text at
// the default depth.
KeySetting DefaultKeySetting();

// Whether key is the setting everybody has: the default rotor letters and
// rotor digits (as the keystream and the check value read them) with the key
// text Zeltra generates from them at any key depth, or with none. Whatever is
// encrypted with it, anyone with Zeltra can decrypt.
bool IsWellKnownSetting(const KeySetting& key);

// Whether KeyGen and SchluesselTest can take key; the refusal as a transform
// status (MissingRotorLetter, KeyTextTooLong) when not.
TransformStatus KeySettingStatus(const KeySetting& key);

} // namespace zeltra
