// SPDX-License-Identifier: GPL-3.0-or-later
#include "transform/chunk_turns.h"

#include <thread>

#include "thread_helpers.h"
#include "transform/chunk_buffer.h"

namespace zeltra {

ChunkTurns::ChunkTurns(std::uint64_t chunks, std::size_t chunkSize, std::size_t offset)
    : chunks_(chunks), chunkSize_(chunkSize), offset_(offset)
{
}

TransformStatus ChunkTurns::Run(const Steps& steps)
{
    std::thread second = StartWithSignalsBlocked([this, &steps] { Take(false, steps); });
    Take(true, steps);
    second.join();
    return status_;
}

void ChunkTurns::Take(bool calling, const Steps& steps)
{
    ChunkBuffer chunk(chunkSize_, offset_);
    for (;;) {
        const std::uint64_t k = nextChunk_.fetch_add(1, std::memory_order_relaxed);
        if (k >= chunks_ || failed_.load(std::memory_order_acquire) || !Move(k, calling, chunk.data(), steps)) {
            return;
        }
    }
}

bool ChunkTurns::Move(std::uint64_t k, bool calling, unsigned char* buffer, const Steps& steps)
{
    std::size_t got = 0;
    if (const TransformStatus read = steps.read(k, buffer, got); !read.ok()) {
        Fail(read);
        return false;
    }
    steps.finish(k, buffer, got);
    if (!AwaitWrite(k)) {
        return false;
    }
    if (const TransformStatus wrote = steps.write(buffer, got); !wrote.ok()) {
        Fail(wrote);
        return false;
    }
    PassWrite(k + 1);
    if (calling && steps.written) {
        if (const TransformStatus after = steps.written(k + 1); !after.ok()) {
            Fail(after);
            return false;
        }
    }
    return true;
}

bool ChunkTurns::AwaitWrite(std::uint64_t k)
{
    const auto settled = [&] {
        return failed_.load(std::memory_order_acquire) || writeTurn_.load(std::memory_order_acquire) == k;
    };
    if (!SpinUntil(settled)) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, settled);
    }
    return !failed_.load(std::memory_order_acquire);
}

void ChunkTurns::PassWrite(std::uint64_t next)
{
    writeTurn_.store(next, std::memory_order_release);
    // Taking the lock orders this against a thread that has just found the
    // turn unchanged and is about to sleep, so that the wake-up reaches it.
    {
        const std::lock_guard<std::mutex> lock(mutex_);
    }
    changed_.notify_all();
}

void ChunkTurns::Fail(const TransformStatus& status)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!failed_.load(std::memory_order_relaxed)) {
            status_ = status;
            failed_.store(true, std::memory_order_release);
        }
    }
    changed_.notify_all();
}

} // namespace zeltra
