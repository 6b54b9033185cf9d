#pragma once

#include <string>

#include "exit_status.h"

namespace zeltra::cli {

// --ziel-ordner: the folder must exist before anything is read or written.
Outcome CheckTargetFolder(const std::string& folder);

// The derived target moved into folder: its file name, in folder.
std::string TargetInFolder(const std::string& derivedTarget, const std::string& folder);

} // namespace zeltra::cli
