// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace zeltra {

// A key text reaches the keystream and the check value as bytes of the
// single-byte code page. A character the code page lacks would become "?",
// so that different key texts ("ключ", "тест") gave the same key. Such a key
// text is refused: this is the German message naming the first such
// character, nothing when the key text converts faithfully (UTF-8 in).
std::optional<std::string> KeyTextRefusal(const std::string& utf8);

// The same for the rotor letters, where "Ж" and "Я" would both become "?".
// While the rotor letters are masked on the screen, the message does not
// name the character either.
std::optional<std::string> RotorLettersRefusal(const std::string& utf8, bool masked = false);

} // namespace zeltra
