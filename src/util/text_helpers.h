// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zeltra {

// Replaces every occurrence of find in text by replacement, left to right and
// without overlap. The search resumes after the inserted replacement, so it
// ends even when the replacement contains find. An empty find text changes
// nothing.
std::string ReplaceAll(const std::string& text, const std::string& find, const std::string& replacement);

} // namespace zeltra
