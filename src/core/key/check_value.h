// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "key/keystream.h"

namespace zeltra {

using CheckValue = std::int32_t;

// Length of the check value's text form in a zlt header.
constexpr std::size_t CHECK_FIELD_LENGTH = 10;

// The key check value of a key setting. Throws std::invalid_argument when
// CheckKeySetting does not return None.
CheckValue SchluesselTest(const KeySetting& key);

// Ten decimal digits, zero-padded on the left.
std::string FormatCheckValue(CheckValue value);

// Reads a check field: exactly ten decimal digits whose value fits a signed
// 32-bit integer; anything else gives nothing.
std::optional<CheckValue> ParseCheckField(const std::string& field);

} // namespace zeltra
