// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <optional>
#include <string>

#include "io/file_system.h"

namespace zeltra {

// SHA-256 of a file's bytes, read through fs; empty when the file cannot be
// read to its end. Two files with equal digests hold the same bytes.
std::optional<QByteArray> ContentDigest(FileSystem& fs, const std::string& path);

} // namespace zeltra
