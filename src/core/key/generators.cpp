// SPDX-License-Identifier: GPL-3.0-or-later
#include "key/generators.h"

#include <cmath>
#include <cstdint>

#include "key/keystream.h"

namespace zeltra {
int KeyTextCode(double x)
{
    const double scaled = x * 100.0;
    return static_cast<int>(std::floor(scaled + 23.0));
}

bool IsKeyTextLetter(int code)
{
    // Capital Z (90) is never taken, small z (122) is.
    return (code >= 65 && code <= 89) || (code >= 97 && code <= 122);
}

int RotorLetterCode(double x)
{
    return static_cast<int>(std::floor(x * 100.0));
}

bool IsRotorLetter(int code)
{
    return code >= 'A' && code <= 'Z';
}

double RotorSeed(const std::array<unsigned char, 6>& letters, const std::array<int, 6>& digits)
{
    const auto n = static_cast<std::int16_t>(100 * letters[0] + 10 * letters[1] + letters[2]);
    double s = static_cast<double>(n);
    s = s + static_cast<double>(letters[3]) * 0.1;
    s = s + static_cast<double>(letters[4]) * 0.01;
    s = s + static_cast<double>(letters[5]) * 0.001;
    s = s + static_cast<double>(digits[0]) * 100.0;
    s = s + static_cast<double>(digits[1]) * 10.0;
    s = s + static_cast<double>(digits[2]);
    s = s + static_cast<double>(digits[3]) * 0.1;
    s = s + static_cast<double>(digits[4]) * 0.01;
    s = s + static_cast<double>(digits[5]) * 0.001;
    return s / 750.0;
}

double TimeSeed(int secondsOfDay)
{
    return static_cast<double>(secondsOfDay) / 86400.0;
}

std::string GenerateKeyText(double seed, int depth)
{
    std::string text;
    text.reserve(depth > 0 ? static_cast<std::size_t>(depth) : 0);
    double x = seed;
    while (static_cast<int>(text.size()) < depth) {
        x = RndNext(x);
        const int code = KeyTextCode(x);
        if (IsKeyTextLetter(code)) {
            text += static_cast<char>(code);
        }
    }
    return text;
}

std::string KeyTextFromRotors(const std::array<unsigned char, 6>& letters, const std::array<int, 6>& digits, int depth)
{
    return GenerateKeyText(RotorSeed(letters, digits), depth);
}

std::string KeyTextFromTime(int secondsOfDay, int depth)
{
    return GenerateKeyText(TimeSeed(secondsOfDay), depth);
}

std::string RotorLettersFromTime(int secondsOfDay)
{
    std::string letters;
    double x = TimeSeed(secondsOfDay);
    while (letters.size() < 6) {
        x = RndNext(x);
        const int code = RotorLetterCode(x);
        if (IsRotorLetter(code)) {
            letters += static_cast<char>(code);
        }
    }
    return letters;
}

} // namespace zeltra
