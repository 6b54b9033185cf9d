#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace zeltra::cli {

// Number of characters in a UTF-8 text; nothing when the text is not
// well-formed UTF-8 (overlong forms, surrogates, truncated sequences).
std::optional<std::size_t> Utf8Length(const std::string& text);

} // namespace zeltra::cli
