// SPDX-License-Identifier: GPL-3.0-or-later
#include "chunk_writer.h"

#include <csignal>
#include <pthread.h>
#include <utility>

namespace zeltra {

ChunkWriter::ChunkWriter(FileSystem& fs, std::FILE* file, std::size_t chunkSize, std::size_t offset, Options options)
    : fs_(fs), file_(file),
      options_(options), slots_{{ChunkBuffer(chunkSize, offset), 0, false, {}},
                                {ChunkBuffer(options.background ? chunkSize : 0, offset), 0, false, {}}}
{
    if (!options_.background) {
        return;
    }
    // Signals stay with the caller's threads: the writer starts with all of
    // them blocked, so that a handler never runs on it and its writes are
    // never interrupted.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    thread_ = std::thread([this] { WriteInBackground(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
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
    Slot& slot = slots_[next_];
    if (options_.background) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return !slot.full; });
    }
    return slot.buffer.data();
}

std::error_code ChunkWriter::Submit(std::size_t n, std::function<void(unsigned char*)> before)
{
    Slot& slot = slots_[next_];
    slot.before = std::move(before);
    if (!options_.background) {
        if (!error_) {
            slot.length = n;
            error_ = WriteSlot(slot);
        }
        return error_;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // After a failed write the writer takes no more chunks.
    if (!error_) {
        slot.length = n;
        slot.full = true;
        next_ = 1 - next_;
        changed_.notify_all();
    }
    return error_;
}

bool ChunkWriter::Idle()
{
    if (!options_.background) {
        return false;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    return AllWritten();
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
    return !slots_[0].full && !slots_[1].full;
}

std::error_code ChunkWriter::WriteSlot(Slot& slot)
{
    if (slot.before) {
        slot.before(slot.buffer.data());
    }
    const std::error_code error = fs_.Write(file_, slot.buffer.data(), slot.length);
    if (!error && options_.startWriteBack) {
        fs_.StartWriteBack(file_);
    }
    return error;
}

void ChunkWriter::WriteInBackground()
{
    int current = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        Slot& slot = slots_[current];
        changed_.wait(lock, [&] { return closing_ || slot.full; });
        if (closing_) {
            return;
        }
        lock.unlock();
        const std::error_code error = WriteSlot(slot);
        lock.lock();
        slot.full = false;
        current = 1 - current;
        if (error) {
            error_ = error;
            changed_.notify_all();
            return;
        }
        changed_.notify_all();
    }
}

} // namespace zeltra
