#include "utf8.h"

namespace zeltra::cli {
namespace {

// Length of the sequence that a lead byte opens, 0 for a byte that cannot
// open one.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// Range of the second byte, which rules out overlong forms, surrogates and
// code points above U+10FFFF.
bool SecondByteFits(unsigned char lead, unsigned char second)
{
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead == 0xE0) {
        low = 0xA0;
    } else if (lead == 0xED) {
        high = 0x9F;
    } else if (lead == 0xF0) {
        low = 0x90;
    } else if (lead == 0xF4) {
        high = 0x8F;
    }
    return second >= low && second <= high;
}

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

} // namespace

std::optional<std::size_t> Utf8Length(const std::string& text)
{
    std::size_t characters = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = SequenceLength(lead);
        if (length == 0 || i + length > text.size()) {
            return std::nullopt;
        }
        if (length > 1 && !SecondByteFits(lead, static_cast<unsigned char>(text[i + 1]))) {
            return std::nullopt;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) {
                return std::nullopt;
            }
        }
        i += length;
        ++characters;
    }
    return characters;
}

} // namespace zeltra::cli
