// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/content_digest.h"

#include <xxhash.h>
#if defined(__x86_64__) || defined(__i386__)
#define XXH_DISPATCH_DISABLE_REPLACE
#include <xxh_x86dispatch.h>
#endif

#include <new>
#include <tuple>
#include <vector>

namespace zeltra {

struct ContentDigest::State {
    XXH3_state_t* xxh = nullptr;
};

void ContentDigest::StateDeleter::operator()(State* state) const
{
    XXH3_freeState(state->xxh);
    delete state;
}

ContentDigest::ContentDigest() : state_(new State)
{
    state_->xxh = XXH3_createState();
    if (state_->xxh == nullptr) {
        throw std::bad_alloc();
    }
    XXH3_128bits_reset(state_->xxh);
}

ContentDigest::~ContentDigest() = default;

void ContentDigest::Update(const unsigned char* data, std::size_t n)
{
    if (n == 0) {
        return;
    }
#if defined(__x86_64__) || defined(__i386__)
    // The library picks the widest vector instructions this processor has
    // (AVX2, AVX-512): the digest follows a transform at disk speed.
    XXH3_128bits_update_dispatch(state_->xxh, data, n);
#else
    XXH3_128bits_update(state_->xxh, data, n);
#endif
}

Digest ContentDigest::Value() const
{
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(state_->xxh));
    Digest digest;
    static_assert(sizeof canonical.digest == std::tuple_size<Digest>::value, "XXH3-128 has 16 bytes");
    for (std::size_t i = 0; i < digest.size(); ++i) {
        digest[i] = canonical.digest[i];
    }
    return digest;
}

std::error_code FingerprintFile(FileSystem& fs, const std::string& path, FileFingerprint& fingerprint,
                                const std::function<bool()>& stop)
{
    constexpr std::size_t CHUNK = 1 << 20;
    FileSystem::File file;
    PathStatus opened;
    if (const std::error_code e = fs.OpenSource(path, file, opened)) {
        return e;
    }
    ContentDigest digest;
    std::vector<unsigned char> buffer(CHUNK);
    for (;;) {
        std::size_t got = 0;
        if (const std::error_code e = fs.Read(file.get(), buffer.data(), buffer.size(), got)) {
            return e;
        }
        digest.Update(buffer.data(), got);
        if (got < buffer.size()) {
            break;
        }
        if (stop && stop()) {
            return std::make_error_code(std::errc::operation_canceled);
        }
    }
    // The bytes read belong to the identity seen at the opening only while
    // the path still names that very file, unchanged.
    FileIdentity now;
    if (fs.Identify(path, now) || now != opened.identity) {
        return std::make_error_code(std::errc::resource_unavailable_try_again);
    }
    fingerprint = {opened.identity, digest.Value()};
    return {};
}

} // namespace zeltra
