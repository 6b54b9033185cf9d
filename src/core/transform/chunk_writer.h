// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "io/file_system.h"
#include "transform/chunk_buffer.h"

namespace zeltra {

// Writes a file chunk by chunk, in the order the chunks come. In the
// background it writes on a thread of its own while the caller fills the
// next chunks, so that reading and combining overlap with writing on a
// second core; in the foreground it writes each chunk at once.
//
// The caller fills Buffer(), then hands it over with Submit, with a step
// that finishes the chunk in place before it is written. Every write goes
// through fs.Write with file, in order, from one thread; nothing else of fs
// is called but StartWriteBack, after each write when asked for, and
// AwaitWriteBack, where the unsynced bytes are bounded (BoundUnsynced). The
// first
// failed write ends the writing; Submit and Finish report it from then on.
// Destroying the writer drops the chunks not yet written and waits for a
// write under way, so that the file may be closed afterwards.
class ChunkWriter {
public:
    struct Options {
        // Write on a thread of its own.
        bool background = false;
        // Have the disk start on each chunk once it is written (for a file
        // that is synced at its end).
        bool startWriteBack = false;
    };

    // Finishes bytes [from, to) of a chunk in place.
    using Step = std::function<void(unsigned char* chunk, std::size_t from, std::size_t to)>;

    // Chunks in the background: one being written, one waiting for the
    // writer and one being filled. The third lets each side run ahead of the
    // other by a chunk, and gives a buffer time to leave the writer's cache
    // before it is filled again.
    static constexpr std::size_t BACKGROUND_CHUNKS = 3;
    // The steps of a chunk in the background cover it in slices of this
    // size (the last one shorter).
    static constexpr std::size_t SLICE_SIZE = 64 * 1024;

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
    // step, if given, finishes the chunk before it is written, each byte
    // exactly once. In the foreground it runs here on the whole chunk. In
    // the background the writer runs it when it comes to the chunk, on the
    // slices that are left: while the next buffer is still being written,
    // the calling thread works on this chunk's slices here instead of
    // waiting. So the writer finishes the chunks when reading is the slower
    // side, and the caller takes a share when writing is.
    std::error_code Submit(std::size_t n, Step step = {});
    // Waits until every chunk handed over is written; the first write error.
    std::error_code Finish();

    // Keeps the bytes written but not known to be on the disk at most limit
    // (0: unbounded): after each write the writer waits (AwaitWriteBack)
    // until the bytes more than limit behind are there. fileOffset is where
    // the first chunk lands in the file. Called before the first Submit.
    void BoundUnsynced(std::uint64_t limit, std::uint64_t fileOffset);
    // The bytes of the chunks written that are known to be on the disk: all
    // but at most the bound behind the last one written. Safe to ask from
    // the caller while the writer works.
    std::uint64_t OnDisk() const { return onDisk_.load(std::memory_order_acquire); }

private:
    struct Slot {
        Slot(std::size_t size, std::size_t offset) : buffer(size, offset) {}

        ChunkBuffer buffer;
        std::size_t length = 0;
        // Handed over and not yet written. Changed with mutex_ held; read
        // without it while a thread spins.
        std::atomic<bool> full{false};
        Step step;
        std::size_t slices = 0;
        // Shared by both threads while the chunk is finished: the next
        // slice to take, the slices finished, and whether the writer has
        // come to the chunk.
        std::atomic<std::size_t> nextSlice{0};
        std::atomic<std::size_t> slicesDone{0};
        std::atomic<bool> writerHere{false};
    };

    bool AllWritten() const;
    void WriteInBackground();
    std::error_code WriteSlot(Slot& slot);
    // Waits until the bytes more than the bound behind the written ones are
    // on the disk.
    std::error_code AwaitBehindTheBound();
    // Finishes the slices of slot's chunk that no thread has taken yet: on
    // the writer all of them, then waits for the caller's last one; on the
    // caller only while the writer has not come and the next buffer is not
    // free.
    void CallerFinishesSlices(Slot& slot);
    // Takes the next slice no thread has taken and finishes it; false when
    // none is left.
    static bool FinishNextSlice(Slot& slot);
    static void WriterFinishesSlices(Slot& slot);

    FileSystem& fs_;
    std::FILE* file_;
    Options options_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::size_t next_ = 0; // the slot the caller fills next
    std::uint64_t unsyncedLimit_ = 0;
    std::uint64_t fileOffset_ = 0;
    // Bytes written so far; only the writing thread touches it.
    std::uint64_t written_ = 0;
    std::atomic<std::uint64_t> onDisk_{0};

    std::mutex mutex_;
    std::condition_variable changed_;
    bool closing_ = false;
    std::error_code error_;
    std::thread thread_;
};

} // namespace zeltra
