// SPDX-License-Identifier: GPL-3.0-or-later
#include "key/check_value.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace zeltra {
namespace {

// Fixed for every writer and reader of the format. The largest possible
// value (six codes of 255, six digits of 9, 32767 key characters of 255)
// is 1009357114, within a signed 32-bit integer and ten digits.
constexpr double kDigitMultipliers[6] = {100000.0, 10000.0, 1000.0, 100.0, 10.0, 1.0};
constexpr std::int32_t kOffset = 1000000000;

} // namespace

CheckValue SchluesselTest(const KeySetting& key)
{
    if (CheckKeySetting(key) != KeySettingError::None) {
        throw std::invalid_argument("key setting is incomplete or its key text too long");
    }

    std::int16_t letterSum = 0;
    for (const std::string& letter : key.walze) {
        letterSum = static_cast<std::int16_t>(letterSum + static_cast<unsigned char>(letter[0]));
    }

    double s = static_cast<double>(static_cast<std::int32_t>(letterSum));
    for (int i = 0; i < 6; ++i) {
        s = s + static_cast<double>(RotorDigitValue(key.walzeNr[i])) * kDigitMultipliers[i];
    }
    auto value = static_cast<std::int32_t>(s);

    for (const char c : key.kennwort) {
        value += static_cast<unsigned char>(c);
    }
    return value + kOffset;
}

std::string FormatCheckValue(CheckValue value)
{
    std::string digits(CHECK_FIELD_LENGTH, '0');
    auto rest = static_cast<std::uint32_t>(value < 0 ? 0 : value);
    for (std::size_t i = CHECK_FIELD_LENGTH; i-- > 0 && rest != 0;) {
        digits[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    return digits;
}

std::optional<CheckValue> ParseCheckField(const std::string& field)
{
    if (field.size() != CHECK_FIELD_LENGTH) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (value > std::numeric_limits<CheckValue>::max()) {
        return std::nullopt;
    }
    return static_cast<CheckValue>(value);
}

} // namespace zeltra
