// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zeltra {

// Which way a run goes: into a zlt file, or out of one.
enum class Direction { Encrypt, Decrypt };

} // namespace zeltra
