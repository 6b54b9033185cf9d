// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include "status/transform_error.h"

namespace zeltra {

// Moves a payload of a known number of chunks on two threads, the calling
// one and a second one, that take the next chunk whenever they are free.
// The thread that takes a chunk reads it into a buffer of its own, finishes
// it there and writes it; the writes happen one at a time in the order of
// the chunks. So one thread reads while the other writes, and no buffer
// moves between two processor cores, whose caches would have to hand its
// bytes over. A thread on a busier core takes fewer chunks.
//
// The reads may run on both threads at once, at places of their own; the
// writes never do. Only `written` runs on the calling thread alone. The
// first step that fails ends the run: the other thread ends once its chunk
// is done or at its next wait. The second thread is gone when Run returns.
class ChunkTurns {
public:
    struct Steps {
        // Reads chunk k into buffer: got bytes.
        std::function<TransformStatus(std::uint64_t k, unsigned char* buffer, std::size_t& got)> read;
        // Finishes the n bytes of chunk k in place before they are written.
        std::function<void(std::uint64_t k, unsigned char* buffer, std::size_t n)> finish;
        // Writes the n bytes of a chunk, after all chunks before it.
        std::function<TransformStatus(const unsigned char* buffer, std::size_t n)> write;
        // On the calling thread, after each chunk it has written: the
        // chunks written so far. A failed status ends the run.
        std::function<TransformStatus(std::uint64_t chunksWritten)> written;
    };

    // chunks chunks, in buffers of chunkSize bytes whose first byte is at
    // offset within a page (see ChunkBuffer).
    ChunkTurns(std::uint64_t chunks, std::size_t chunkSize, std::size_t offset);

    ChunkTurns(const ChunkTurns&) = delete;
    ChunkTurns& operator=(const ChunkTurns&) = delete;

    // Moves every chunk; the first failed step's status.
    TransformStatus Run(const Steps& steps);

private:
    void Take(bool calling, const Steps& steps);
    // Moves chunk k through its steps; false when the run ended.
    bool Move(std::uint64_t k, bool calling, unsigned char* buffer, const Steps& steps);
    // Waits until chunk k is next to be written; false when the run ended.
    bool AwaitWrite(std::uint64_t k);
    void PassWrite(std::uint64_t next);
    // Ends the run with a failure (the first one counts).
    void Fail(const TransformStatus& status);

    std::uint64_t chunks_;
    std::size_t chunkSize_;
    std::size_t offset_;
    std::atomic<std::uint64_t> nextChunk_{0}; // the next chunk to take
    std::atomic<std::uint64_t> writeTurn_{0}; // the next chunk to write
    std::atomic<bool> failed_{false};

    std::mutex mutex_;
    std::condition_variable changed_;
    TransformStatus status_; // the first failure; with mutex_
};

} // namespace zeltra
