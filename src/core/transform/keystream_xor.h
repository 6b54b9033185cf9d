// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

#include "key/keystream.h"

namespace zeltra {

// Combines n bytes with the upper-cased keystream; payload byte j meets
// keystream byte j mod BLOCK_SIZE. offset is the position of data[0] in the
// keystream.
void XorWithKeystream(unsigned char* data, std::size_t n, const Keystream& upper, std::size_t offset);

} // namespace zeltra
