// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zeltra {

// What --version prints for program ("zeltra", "zeltra-cli"): its name and
// Zeltra's version on the first line, then the copyright and the licence, as
// GNU programs print them. Both programs say it in the same words.
std::string VersionText(const std::string& program);

} // namespace zeltra
