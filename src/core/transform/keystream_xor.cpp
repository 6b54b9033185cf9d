// SPDX-License-Identifier: GPL-3.0-or-later
#include "transform/keystream_xor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zeltra {
namespace {

// Sixteen bytes that the compiler keeps in one vector register (SSE2 on
// every x86-64, NEON on ARM), so that one instruction combines them all.
typedef std::uint64_t Lanes __attribute__((vector_size(16)));

// data ^= key for one vector's width. memcpy keeps the loads and stores
// free of alignment and aliasing assumptions; compilers turn it into plain
// unaligned vector moves.
inline void XorLanes(unsigned char* data, const unsigned char* key)
{
    Lanes a;
    Lanes b;
    std::memcpy(&a, data, sizeof a);
    std::memcpy(&b, key, sizeof b);
    a ^= b;
    std::memcpy(data, &a, sizeof a);
}

// data ^= key for length bytes: 64 at a time in four independent vectors,
// then eight, then one.
void XorSpan(unsigned char* __restrict data, const unsigned char* __restrict key, std::size_t length)
{
    constexpr std::size_t kStep = 4 * sizeof(Lanes);
    std::size_t k = 0;
    for (; k + kStep <= length; k += kStep) {
        for (std::size_t v = 0; v < kStep; v += sizeof(Lanes)) {
            XorLanes(data + k + v, key + k + v);
        }
    }
    for (; k + sizeof(std::uint64_t) <= length; k += sizeof(std::uint64_t)) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, data + k, sizeof a);
        std::memcpy(&b, key + k, sizeof b);
        a ^= b;
        std::memcpy(data + k, &a, sizeof a);
    }
    for (; k < length; ++k) {
        data[k] ^= key[k];
    }
}

} // namespace

void XorWithKeystream(unsigned char* data, std::size_t n, const Keystream& upper, std::size_t offset)
{
    std::size_t i = 0;
    while (i < n) {
        const std::size_t length = std::min(n - i, BLOCK_SIZE - offset);
        XorSpan(data + i, upper.data() + offset, length);
        i += length;
        offset = 0;
    }
}

} // namespace zeltra
