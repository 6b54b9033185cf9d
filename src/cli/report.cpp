// SPDX-License-Identifier: GPL-3.0-or-later
#include "report.h"

#include <cerrno>
#include <cstdio>

#include "cli_texts.h"

namespace zeltra::cli {

std::string WithProgramName(const std::string& message)
{
    return "zeltra-cli: " + message;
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
