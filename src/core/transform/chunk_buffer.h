// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>

namespace zeltra {

// Memory for one chunk of a file, its first byte at a chosen place within a
// page. The kernel copies between a file's cached pages and a process page
// by page, fastest when the bytes sit at the same place within a page on
// both sides: a buffer placed as its chunk's bytes are placed in the file
// meets that.
class ChunkBuffer {
public:
    static constexpr std::size_t PAGE_SIZE = 4096;

    // Room for size bytes, the first at offset within a page (offset is
    // taken modulo PAGE_SIZE). The bytes are left as the allocator gives
    // them: every user writes before it reads.
    ChunkBuffer(std::size_t size, std::size_t offset)
        : pages_(new Page[std::max<std::size_t>(1, (offset % PAGE_SIZE + size + PAGE_SIZE - 1) / PAGE_SIZE)]),
          offset_(offset % PAGE_SIZE)
    {
    }

    unsigned char* data() { return pages_[0].bytes + offset_; }
    const unsigned char* data() const { return pages_[0].bytes + offset_; }

private:
    struct alignas(PAGE_SIZE) Page {
        unsigned char bytes[PAGE_SIZE];
    };

    std::unique_ptr<Page[]> pages_;
    std::size_t offset_;
};

} // namespace zeltra
