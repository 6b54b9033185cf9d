// SPDX-License-Identifier: GPL-3.0-or-later
#include "content_digest.h"

#include <QCryptographicHash>

#include <vector>

namespace zeltra {

std::optional<QByteArray> ContentDigest(FileSystem& fs, const std::string& path)
{
    constexpr std::size_t CHUNK = 1 << 20;
    FileSystem::File file;
    // Never waits on a pipe that took the file's place.
    if (fs.OpenRegular(path, file)) {
        return std::nullopt;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<unsigned char> buffer(CHUNK);
    for (;;) {
        std::size_t got = 0;
        if (fs.Read(file.get(), buffer.data(), buffer.size(), got)) {
            return std::nullopt;
        }
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(buffer.data()), static_cast<qsizetype>(got)));
        if (got < buffer.size()) {
            return hash.result();
        }
    }
}

} // namespace zeltra
