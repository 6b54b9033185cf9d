// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zeltra {

// Replaces every occurrence of find in text by replacement, left to right and
// without overlap. The search resumes after the inserted replacement, so it
// ends even when the replacement contains find. An empty find text changes
// nothing.
std::string ReplaceAll(const std::string& text, const std::string& find, const std::string& replacement);

// A UTF-8 name as a file system that ignores case stores it for comparing:
// the capitals of the Latin, Greek and Cyrillic letters made small (Latin-1,
// Latin Extended-A, the basic Greek and Cyrillic alphabets). Bytes outside
// UTF-8 stay as they are.
std::string CaseFolded(const std::string& name);

} // namespace zeltra
