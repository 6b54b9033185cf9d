// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "key/keystream.h"

namespace zeltra::test {

// The lines of tests/data/known_answers.txt whose first word is kind, each
// split at blanks (the kind itself dropped).
std::vector<std::vector<std::string>> KnownAnswers(const std::string& kind);

std::string FromHex(const std::string& hex);
std::string ToHex(const std::string& bytes);

// A key setting from six letters, six digits and a key text ("-" for none).
KeySetting MakeKey(const std::string& letters, const std::string& digits, const std::string& keyText);

} // namespace zeltra::test
