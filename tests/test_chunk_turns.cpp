// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "transform/chunk_turns.h"

namespace zeltra {
namespace {

constexpr std::size_t kChunkSize = 64;

// The bytes chunk k should come out as: read fills it with k, finish adds 1.
std::string Expected(std::uint64_t chunks)
{
    std::string bytes;
    for (std::uint64_t k = 0; k < chunks; ++k) {
        bytes += std::string(kChunkSize, static_cast<char>(k + 1));
    }
    return bytes;
}

// Steps over chunks of kChunkSize bytes that record what happens. Writes
// append to out without a lock of their own: the turns keep them apart.
struct Recorder {
    explicit Recorder(std::uint64_t chunks) : reads(chunks) {}

    ChunkTurns::Steps Steps()
    {
        ChunkTurns::Steps steps;
        steps.read = [this](std::uint64_t k, unsigned char* buffer, std::size_t& got) {
            ++reads[k];
            if (k == failingRead) {
                return TransformStatus{TransformError::SourceUnreadable, 5};
            }
            std::fill(buffer, buffer + kChunkSize, static_cast<unsigned char>(k));
            got = kChunkSize;
            return TransformStatus{};
        };
        steps.finish = [](std::uint64_t, unsigned char* buffer, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i) {
                ++buffer[i];
            }
        };
        steps.write = [this](const unsigned char* buffer, std::size_t n) {
            if (out.size() / kChunkSize == failingWrite) {
                return TransformStatus{TransformError::WriteFailed, 28};
            }
            out.append(reinterpret_cast<const char*>(buffer), n);
            return TransformStatus{};
        };
        steps.written = [this](std::uint64_t chunksWritten) {
            writtenThreads.insert(std::this_thread::get_id());
            counts.push_back(chunksWritten);
            return chunksWritten >= stopAfter ? TransformStatus{TransformError::Interrupted} : TransformStatus{};
        };
        return steps;
    }

    std::vector<std::atomic<int>> reads;
    std::string out;
    std::set<std::thread::id> writtenThreads;
    std::vector<std::uint64_t> counts;
    std::uint64_t failingRead = UINT64_MAX;
    std::uint64_t failingWrite = UINT64_MAX;
    std::uint64_t stopAfter = UINT64_MAX;
};

TEST(ChunkTurnsTest, EveryChunkIsReadOnceAndWrittenInOrder)
{
    for (const std::uint64_t chunks : {1, 2, 3, 50}) {
        SCOPED_TRACE(chunks);
        Recorder recorder(chunks);
        ChunkTurns turns(chunks, kChunkSize, 0);
        ASSERT_TRUE(turns.Run(recorder.Steps()).ok());
        EXPECT_EQ(recorder.out, Expected(chunks));
        for (std::uint64_t k = 0; k < chunks; ++k) {
            EXPECT_EQ(recorder.reads[k].load(), 1) << k;
        }
        // Heard only on the calling thread, with counts that only grow.
        EXPECT_LE(recorder.writtenThreads.size(), 1U);
        if (!recorder.writtenThreads.empty()) {
            EXPECT_EQ(*recorder.writtenThreads.begin(), std::this_thread::get_id());
        }
        EXPECT_TRUE(std::is_sorted(recorder.counts.begin(), recorder.counts.end()));
        EXPECT_TRUE(recorder.counts.empty() || recorder.counts.back() <= chunks);
    }
}

// The first failed step ends the run with its status; what was written is
// the chunks before the failed one, in order, and no chunk after it.
TEST(ChunkTurnsTest, FirstFailureEndsTheRun)
{
    constexpr std::uint64_t kChunks = 40;
    struct Case {
        const char* name;
        std::uint64_t failingRead;
        std::uint64_t failingWrite;
        std::uint64_t stopAfter;
        TransformError error;
        std::uint64_t maxWritten; // chunks written at most
    };
    const Case cases[] = {
        {"read of chunk 7", 7, UINT64_MAX, UINT64_MAX, TransformError::SourceUnreadable, 7},
        {"read of chunk 0", 0, UINT64_MAX, UINT64_MAX, TransformError::SourceUnreadable, 0},
        {"write of chunk 12", UINT64_MAX, 12, UINT64_MAX, TransformError::WriteFailed, 12},
        {"stop after 4 chunks", UINT64_MAX, UINT64_MAX, 4, TransformError::Interrupted, kChunks - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder(kChunks);
        recorder.failingRead = c.failingRead;
        recorder.failingWrite = c.failingWrite;
        recorder.stopAfter = c.stopAfter;
        ChunkTurns turns(kChunks, kChunkSize, 0);
        EXPECT_EQ(turns.Run(recorder.Steps()).error, c.error);
        const std::uint64_t written = recorder.out.size() / kChunkSize;
        EXPECT_LE(written, c.maxWritten);
        EXPECT_EQ(recorder.out, Expected(written));
        // The run ends: not every chunk was taken.
        EXPECT_LT(written, kChunks);
    }
}

// Two reads can be under way at once: the read of chunk 0 waits until
// another thread has begun to read chunk 1.
TEST(ChunkTurnsTest, ReadsRunOnTwoThreadsAtOnce)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool secondBegun = false;
    std::set<std::thread::id> readers;
    ChunkTurns::Steps steps;
    steps.read = [&](std::uint64_t k, unsigned char* buffer, std::size_t& got) {
        std::unique_lock<std::mutex> lock(mutex);
        readers.insert(std::this_thread::get_id());
        if (k == 1) {
            secondBegun = true;
            changed.notify_all();
        }
        if (k == 0 && !changed.wait_for(lock, std::chrono::seconds(20), [&] { return secondBegun; })) {
            return TransformStatus{TransformError::SourceUnreadable, 0};
        }
        std::fill(buffer, buffer + kChunkSize, static_cast<unsigned char>(k));
        got = kChunkSize;
        return TransformStatus{};
    };
    steps.finish = [](std::uint64_t, unsigned char*, std::size_t) {};
    std::string out;
    steps.write = [&](const unsigned char* buffer, std::size_t n) {
        out.append(reinterpret_cast<const char*>(buffer), n);
        return TransformStatus{};
    };
    ChunkTurns turns(4, kChunkSize, 0);
    ASSERT_TRUE(turns.Run(steps).ok());
    EXPECT_EQ(readers.size(), 2U);
    EXPECT_EQ(out.size(), 4 * kChunkSize);
    EXPECT_EQ(out[kChunkSize], '\1');
}

} // namespace
} // namespace zeltra
