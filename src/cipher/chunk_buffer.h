// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>

namespace zeltra {

// Memory for one chunk of a file, starting at a page boundary. The kernel
// copies between a file's cached pages and a process page by page, fastest
// when the bytes sit at the same place within a page on both sides: a
// chunk that starts at a page boundary of its file, in a buffer that starts
// at one, meets that.
class ChunkBuffer {
public:
    static constexpr std::size_t PAGE_SIZE = 4096;

    // Room for size bytes. They are left as the allocator gives them: every
    // user writes before it reads.
    explicit ChunkBuffer(std::size_t size)
        : pages_(new Page[std::max<std::size_t>(1, (size + PAGE_SIZE - 1) / PAGE_SIZE)])
    {
    }

    unsigned char* data() { return pages_[0].bytes; }
    const unsigned char* data() const { return pages_[0].bytes; }

private:
    struct alignas(PAGE_SIZE) Page {
        unsigned char bytes[PAGE_SIZE];
    };

    std::unique_ptr<Page[]> pages_;
};

} // namespace zeltra
