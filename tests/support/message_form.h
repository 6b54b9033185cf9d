// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zeltra::test {

// What keeps a German message from the agreed form, empty when nothing
// does: a bracketed fragment after a full stop ("… nicht gefunden. (…)"),
// straight double quotes instead of „…“, an English text of the C library
// (strerror in the "C" locale) for any errno value, or a number of five or
// more digits not grouped by threes.
std::string MessageFormProblem(const std::string& message);

} // namespace zeltra::test
