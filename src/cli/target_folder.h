// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "exit_status.h"
#include "transform/file_transform.h"

namespace zeltra::cli {

// --ziel-ordner: the folder must exist before anything is read or written.
Outcome CheckTargetFolder(const std::string& folder);

// The derived target moved into folder: its file name, in folder.
std::string TargetInFolder(const std::string& derivedTarget, const std::string& folder);

// The target derived from a source for the given direction: what the name
// decides unless -e or -d says otherwise (a decrypted "BRIEF.ZLT" takes the
// extension from its header, as any zlt file does).
std::string DerivedTargetFor(const std::string& source, Direction direction);

} // namespace zeltra::cli
