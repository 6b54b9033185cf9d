#pragma once

#include <string>

#include "transform_error.h"

namespace zeltra {

// German message for a failed transform, with source and target paths
// (UTF-8) where they help; includes the system's description when known.
std::string DescribeError(const TransformStatus& status, const std::string& source, const std::string& target);

// German description of an errno value.
std::string DescribeSystemError(int systemError);

} // namespace zeltra
