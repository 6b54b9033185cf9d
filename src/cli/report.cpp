// SPDX-License-Identifier: GPL-3.0-or-later
#include "report.h"

#include <cerrno>
#include <cstdio>

#include "cli_texts.h"

#include "transform_messages.h"

namespace zeltra::cli {

std::string WithProgramName(const std::string& message)
{
    return "zeltra-cli: " + message;
}

namespace {

// A size in the largest unit that leaves a whole number of at least one,
// rounded: "171 MB", "12 kB", "5 Bytes".
std::string SizeText(std::uint64_t bytes)
{
    constexpr std::uint64_t KB = 1000;
    constexpr std::uint64_t MB = 1000 * KB;
    if (bytes >= MB) {
        return GroupedNumber((bytes + MB / 2) / MB) + " MB";
    }
    if (bytes >= KB) {
        return GroupedNumber((bytes + KB / 2) / KB) + " kB";
    }
    return std::to_string(bytes) + (bytes == 1 ? " Byte" : " Bytes");
}

} // namespace

std::string LeftoversMessage(std::size_t count, std::uint64_t bytes)
{
    const std::string removed = count == 1 ? "1 Rest eines abgebrochenen Laufs entfernt"
                                           : GroupedNumber(count) + " Reste abgebrochener Läufe entfernt";
    return removed + " (" + SizeText(bytes) + ")";
}

Outcome StandardOutputFlushed()
{
    errno = 0;
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return {};
    }
    const int error = errno;
    return {Failure::File, error == EPIPE ? std::string() : texts::OutputNotWritten(), 0};
}

void Report(const std::string& message)
{
    std::fprintf(stderr, "%s\n", WithProgramName(message).c_str());
}

} // namespace zeltra::cli
