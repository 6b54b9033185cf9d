// SPDX-License-Identifier: GPL-3.0-or-later
#include "transform/chunk_writer.h"

#include <algorithm>
#include <utility>

#include "thread_helpers.h"

namespace zeltra {

ChunkWriter::ChunkWriter(FileSystem& fs, std::FILE* file, std::size_t chunkSize, std::size_t offset, Options options)
    : fs_(fs), file_(file), options_(options)
{
    const std::size_t chunks = options_.background ? BACKGROUND_CHUNKS : 1;
    for (std::size_t i = 0; i < chunks; ++i) {
        slots_.push_back(std::make_unique<Slot>(chunkSize, offset));
    }
    if (!options_.background) {
        return;
    }
    thread_ = StartWithSignalsBlocked([this] { WriteInBackground(); });
}

ChunkWriter::~ChunkWriter()
{
    if (thread_.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
}

unsigned char* ChunkWriter::Buffer()
{
    Slot& slot = *slots_[next_];
    if (options_.background && !SpinUntil([&] { return !slot.full.load(std::memory_order_acquire); })) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return !slot.full; });
    }
    return slot.buffer.data();
}

std::error_code ChunkWriter::Submit(std::size_t n, Step step)
{
    Slot& slot = *slots_[next_];
    slot.length = n;
    slot.step = std::move(step);
    if (!options_.background) {
        if (!error_) {
            if (slot.step) {
                slot.step(slot.buffer.data(), 0, n);
            }
            error_ = WriteSlot(slot);
        }
        return error_;
    }
    slot.slices = (n + SLICE_SIZE - 1) / SLICE_SIZE;
    slot.nextSlice.store(0, std::memory_order_relaxed);
    slot.slicesDone.store(0, std::memory_order_relaxed);
    slot.writerHere.store(false, std::memory_order_relaxed);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // After a failed write the writer takes no more chunks.
        if (error_) {
            return error_;
        }
        slot.full = true;
        next_ = (next_ + 1) % slots_.size();
    }
    changed_.notify_all();
    if (slot.step) {
        CallerFinishesSlices(slot);
    }
    return {};
}

std::error_code ChunkWriter::Finish()
{
    if (options_.background) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return error_ || AllWritten(); });
    }
    return error_;
}

bool ChunkWriter::AllWritten() const
{
    return std::none_of(slots_.begin(), slots_.end(),
                        [](const std::unique_ptr<Slot>& slot) { return slot->full.load(); });
}

bool ChunkWriter::FinishNextSlice(Slot& slot)
{
    const std::size_t i = slot.nextSlice.fetch_add(1, std::memory_order_relaxed);
    if (i >= slot.slices) {
        return false;
    }
    const std::size_t from = i * SLICE_SIZE;
    slot.step(slot.buffer.data(), from, std::min(slot.length, from + SLICE_SIZE));
    slot.slicesDone.fetch_add(1, std::memory_order_release);
    return true;
}

void ChunkWriter::CallerFinishesSlices(Slot& slot)
{
    const Slot& nextBuffer = *slots_[next_];
    while (!slot.writerHere.load(std::memory_order_acquire) && nextBuffer.full.load(std::memory_order_acquire) &&
           FinishNextSlice(slot)) {
    }
}

void ChunkWriter::WriterFinishesSlices(Slot& slot)
{
    // From here on the caller takes no more slices.
    slot.writerHere.store(true, std::memory_order_release);
    while (FinishNextSlice(slot)) {
    }
    // A slice the caller took before is at most one slice's work away.
    while (slot.slicesDone.load(std::memory_order_acquire) < slot.slices) {
        std::this_thread::yield();
    }
}

void ChunkWriter::BoundUnsynced(std::uint64_t limit, std::uint64_t fileOffset)
{
    unsyncedLimit_ = limit;
    fileOffset_ = fileOffset;
}

std::error_code ChunkWriter::WriteSlot(Slot& slot)
{
    const std::error_code error = fs_.Write(file_, slot.buffer.data(), slot.length);
    if (error) {
        return error;
    }
    if (options_.startWriteBack) {
        fs_.StartWriteBack(file_);
    }
    written_ += slot.length;
    return unsyncedLimit_ != 0 && written_ - onDisk_.load(std::memory_order_relaxed) > unsyncedLimit_
               ? AwaitBehindTheBound()
               : std::error_code{};
}

// The wait is for bytes written well before: their write-back has had the
// time of the bound to run, so on a disk faster than the writing it is
// already done, and on a slower one the writing goes at the disk's pace
// instead of filling the memory with what the final sync must wait for.
std::error_code ChunkWriter::AwaitBehindTheBound()
{
    const std::uint64_t from = onDisk_.load(std::memory_order_relaxed);
    const std::uint64_t upTo = written_ - unsyncedLimit_;
    if (const std::error_code error = fs_.AwaitWriteBack(file_, fileOffset_ + from, upTo - from)) {
        return error;
    }
    onDisk_.store(upTo, std::memory_order_release);
    return {};
}

void ChunkWriter::WriteInBackground()
{
    std::size_t current = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        Slot& slot = *slots_[current];
        lock.unlock();
        SpinUntil([&] { return slot.full.load(std::memory_order_acquire); });
        lock.lock();
        changed_.wait(lock, [&] { return closing_ || slot.full; });
        if (closing_) {
            return;
        }
        lock.unlock();
        if (slot.step) {
            WriterFinishesSlices(slot);
        }
        const std::error_code error = WriteSlot(slot);
        lock.lock();
        slot.full = false;
        if (error) {
            error_ = error;
        }
        changed_.notify_all();
        if (error) {
            return;
        }
        current = (current + 1) % slots_.size();
    }
}

} // namespace zeltra
