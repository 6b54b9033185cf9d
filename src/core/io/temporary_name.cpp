// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/temporary_name.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <random>

namespace zeltra {
namespace {

std::string RandomSuffix()
{
    static std::atomic<unsigned> counter{0};
    static thread_local std::mt19937_64 engine{
        std::random_device{}() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uint64_t bits = engine() ^ counter.fetch_add(1);
    std::string suffix;
    for (int i = 0; i < 8; ++i) {
        suffix += kAlphabet[bits % 36];
        bits /= 36;
    }
    return suffix;
}

// A named temporary file: ".zeltra-" and eight letters or digits, ".tmp".
const std::string TEMPORARY_PREFIX = ".zeltra-";
const std::string TEMPORARY_SUFFIX = ".tmp";
constexpr std::size_t TEMPORARY_RANDOM_LENGTH = 8;

} // namespace

std::string TemporaryName()
{
    return TEMPORARY_PREFIX + RandomSuffix() + TEMPORARY_SUFFIX;
}

bool IsTemporaryName(const std::string& name)
{
    if (name.size() != TEMPORARY_PREFIX.size() + TEMPORARY_RANDOM_LENGTH + TEMPORARY_SUFFIX.size() ||
        name.compare(0, TEMPORARY_PREFIX.size(), TEMPORARY_PREFIX) != 0 ||
        name.compare(name.size() - TEMPORARY_SUFFIX.size(), TEMPORARY_SUFFIX.size(), TEMPORARY_SUFFIX) != 0) {
        return false;
    }
    for (std::size_t i = TEMPORARY_PREFIX.size(); i < TEMPORARY_PREFIX.size() + TEMPORARY_RANDOM_LENGTH; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

} // namespace zeltra
