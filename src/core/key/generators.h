// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

namespace zeltra {

// Seed of the key text in mode Walze from the codes of the six rotor letters
// (0-255) and the values of the six rotor digits.
double RotorSeed(const std::array<unsigned char, 6>& letters, const std::array<int, 6>& digits);

// Seed from a time of day in whole seconds since midnight (0-86399).
double TimeSeed(int secondsOfDay);

// One draw of the key text generator: Int(x * 100 + 23), and whether that
// code is taken (A-Y, a-z; never Z).
int KeyTextCode(double x);
bool IsKeyTextLetter(int code);

// One draw of the rotor letter generator: Int(x * 100), taken when A-Z.
int RotorLetterCode(double x);
bool IsRotorLetter(int code);

// depth letters A-Y and a-z drawn from the recurrence, starting from seed.
std::string GenerateKeyText(double seed, int depth);

// Key text of mode Walze.
std::string KeyTextFromRotors(const std::array<unsigned char, 6>& letters, const std::array<int, 6>& digits, int depth);

// Key text of mode Zeit.
std::string KeyTextFromTime(int secondsOfDay, int depth);

// Six rotor letters A-Z drawn from the time of day.
std::string RotorLettersFromTime(int secondsOfDay);

} // namespace zeltra
