// SPDX-License-Identifier: GPL-3.0-or-later
#include "report.h"

#include <cstdio>

namespace zeltra::cli {

std::string WithProgramName(const std::string& message)
{
    return "zeltra-cli: " + message;
}

void Report(const std::string& message)
{
    std::fprintf(stderr, "%s\n", WithProgramName(message).c_str());
}

} // namespace zeltra::cli
