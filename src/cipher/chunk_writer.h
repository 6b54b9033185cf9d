// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "chunk_buffer.h"
#include "file_system.h"

namespace zeltra {

// Writes a file chunk by chunk, in the order the chunks come. In the
// background it writes one chunk on a thread of its own while the caller
// fills the next, so that reading and combining overlap with writing on a
// second core; in the foreground it writes each chunk at once.
//
// The caller fills Buffer(), then hands it over with Submit. Every write
// goes through fs.Write with file, in order, from one thread; nothing else
// of fs is called but StartWriteBack, after each write when asked for. The first failed write ends the writing; Submit
// and Finish report it from then on. Destroying the writer drops the chunks not yet written and waits for a write under
// way, so that the file may be closed afterwards.
class ChunkWriter {
public:
    struct Options {
        // Write on a thread of its own.
        bool background = false;
        // Have the disk start on each chunk once it is written (for a file
        // that is synced at its end).
        bool startWriteBack = false;
    };

    // The buffers hold chunkSize bytes, the first at offset within a page:
    // the place within a page of the chunks' first bytes in the file (see
    // ChunkBuffer).
    ChunkWriter(FileSystem& fs, std::FILE* file, std::size_t chunkSize, std::size_t offset, Options options);
    ~ChunkWriter();

    ChunkWriter(const ChunkWriter&) = delete;
    ChunkWriter& operator=(const ChunkWriter&) = delete;

    // The buffer to fill next (chunkSize bytes); waits until it is free.
    unsigned char* Buffer();
    // Hands over the first n bytes of Buffer(); the first write error so far.
    // before, if given, is called with the buffer on the writing thread just
    // before the chunk is written (to finish the chunk there).
    std::error_code Submit(std::size_t n, std::function<void(unsigned char*)> before = {});
    // Whether the writer waits for work: every chunk handed over is written.
    bool Idle();
    // Waits until every chunk handed over is written; the first write error.
    std::error_code Finish();

private:
    struct Slot {
        ChunkBuffer buffer;
        std::size_t length = 0;
        bool full = false;
        std::function<void(unsigned char*)> before;
    };

    bool AllWritten() const; // with mutex_ held
    void WriteInBackground();
    std::error_code WriteSlot(Slot& slot);

    FileSystem& fs_;
    std::FILE* file_;
    Options options_;
    Slot slots_[2];
    int next_ = 0; // the slot the caller fills next

    std::mutex mutex_;
    std::condition_variable changed_;
    bool closing_ = false;
    std::error_code error_;
    std::thread thread_;
};

} // namespace zeltra
