#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "generators.h"
#include "keystream.h"

namespace zeltra::fuzz {

// Reports a broken invariant and aborts, so that libFuzzer keeps the input.
[[noreturn]] inline void Broken(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    std::abort();
}

// The window's default key setting: rotor letters RAVOLK, digits 000000 and
// the key text of mode Walze at depth 64. The seed corpus is encrypted with it.
inline KeySetting DefaultKey()
{
    const std::array<unsigned char, 6> letters = {'R', 'A', 'V', 'O', 'L', 'K'};
    const std::array<int, 6> digits = {0, 0, 0, 0, 0, 0};
    KeySetting key;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        key.walze[i] = std::string(1, static_cast<char>(letters[i]));
        key.walzeNr[i] = "0";
    }
    key.kennwort = KeyTextFromRotors(letters, digits, 64);
    return key;
}

} // namespace zeltra::fuzz

// Unlike assert, active in every build type.
#define FUZZ_CHECK(condition)                                                                                          \
    ((condition) ? static_cast<void>(0) : ::zeltra::fuzz::Broken(#condition, __FILE__, __LINE__))
