// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "key/key_entry.h"

namespace zeltra::fuzz {

// Reports a broken invariant and aborts, so that libFuzzer keeps the input.
[[noreturn]] inline void Broken(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    std::abort();
}

// The window's default key setting. The seed corpus is encrypted with it.
inline KeySetting DefaultKey()
{
    return DefaultKeySetting();
}

} // namespace zeltra::fuzz

// Unlike assert, active in every build type.
#define FUZZ_CHECK(condition)                                                                                          \
    ((condition) ? static_cast<void>(0) : ::zeltra::fuzz::Broken(#condition, __FILE__, __LINE__))
