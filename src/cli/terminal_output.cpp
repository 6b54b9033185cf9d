// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal_output.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

#include "cli_texts.h"

namespace zeltra::cli {
namespace {

// The length of the UTF-8 sequence that starts with lead, 0 when no
// sequence starts so.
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
    return lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
}

// The code point of the sequence at bytes[at] of length, or -1 when it is
// cut off, overlong, a surrogate or beyond U+10FFFF.
long CodePoint(std::string_view bytes, std::size_t at, std::size_t length)
{
    if (at + length > bytes.size()) {
        return -1;
    }
    static constexpr unsigned char LEAD_BITS[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    long point = static_cast<unsigned char>(bytes[at]) & LEAD_BITS[length];
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + i]);
        if ((next & 0xC0) != 0x80) {
            return -1;
        }
        point = (point << 6) | (next & 0x3F);
    }
    static constexpr long SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    return point < SMALLEST[length] || surrogate || point > 0x10FFFF ? -1 : point;
}

bool Shown(long point, std::string_view bytes, std::size_t at)
{
    if (point == '\t' || point == '\n') {
        return true;
    }
    if (point == '\r') {
        return at + 1 < bytes.size() && bytes[at + 1] == '\n';
    }
    return point >= 0x20 && point != 0x7F && !(point >= 0x80 && point <= 0x9F);
}

// Reads all of fd from its start.
bool ReadAll(int fd, std::string& bytes)
{
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        return false;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) {
            return true;
        }
        if (got < 0 && errno != EINTR) {
            return false;
        }
        bytes.append(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
    }
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno != EINTR) {
            return false;
        }
        bytes.remove_prefix(put > 0 ? static_cast<std::size_t>(put) : 0);
    }
    return true;
}

} // namespace

bool IsTerminalText(std::string_view bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(bytes[at]));
        const long point = length == 0 ? -1 : CodePoint(bytes, at, length);
        if (point < 0 || !Shown(point, bytes, at)) {
            return false;
        }
        at += length;
    }
    return true;
}

TerminalOutput::TerminalOutput() : held_(::memfd_create("zeltra-cli", MFD_CLOEXEC)) {}

Outcome TerminalOutput::Show(int out) const
{
    std::string bytes;
    if (!ReadAll(held_.get(), bytes)) {
        return {Failure::File, texts::OutputNotWritten(), 0};
    }
    if (!IsTerminalText(bytes)) {
        return {Failure::Usage, texts::DecryptedOutputNotText(), 0};
    }
    if (!WriteAll(out, bytes)) {
        return {Failure::File, errno == EPIPE ? std::string() : texts::OutputNotWritten(), 0};
    }
    return {};
}

} // namespace zeltra::cli
