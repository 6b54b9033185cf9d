// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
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
            if (!PairRead(k)) {
                return TransformStatus{TransformError::SourceUnreadable, 0};
            }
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

    // The read of chunk pairedRead waits until the read of the chunk after
    // it has begun, so that the two go to different threads and the
    // calling thread writes one of them; false when that never happened.
    bool PairRead(std::uint64_t k)
    {
        std::unique_lock<std::mutex> lock(pairMutex);
        if (k == pairedRead + 1) {
            pairBegun = true;
            pairChanged.notify_all();
        }
        return k != pairedRead || pairChanged.wait_for(lock, std::chrono::seconds(20), [this] { return pairBegun; });
    }

    std::vector<std::atomic<int>> reads;
    std::string out;
    std::set<std::thread::id> writtenThreads;
    std::vector<std::uint64_t> counts;
    std::uint64_t failingRead = UINT64_MAX;
    std::uint64_t failingWrite = UINT64_MAX;
    std::uint64_t stopAfter = UINT64_MAX;
    std::uint64_t pairedRead = UINT64_MAX;
    std::mutex pairMutex;
    std::condition_variable pairChanged;
    bool pairBegun = false;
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
// Whichever thread takes a chunk: the outcome asserted is the one the turns
// guarantee for every order of the two threads.
TEST(ChunkTurnsTest, FirstFailureEndsTheRun)
{
    constexpr std::uint64_t kChunks = 40;
    struct Case {
        const char* name;
        std::uint64_t failingRead;
        std::uint64_t failingWrite;
        TransformError error;
        // Chunks written: a chunk waiting for its turn when a read fails
        // is not written any more.
        std::uint64_t minWritten;
        std::uint64_t maxWritten;
    };
    const Case cases[] = {
        {"read of chunk 7", 7, UINT64_MAX, TransformError::SourceUnreadable, 0, 7},
        {"read of chunk 0", 0, UINT64_MAX, TransformError::SourceUnreadable, 0, 0},
        {"write of chunk 12", UINT64_MAX, 12, TransformError::WriteFailed, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder(kChunks);
        recorder.failingRead = c.failingRead;
        recorder.failingWrite = c.failingWrite;
        ChunkTurns turns(kChunks, kChunkSize, 0);
        EXPECT_EQ(turns.Run(recorder.Steps()).error, c.error);
        // A prefix of the chunks, in order, and none from the failed one on.
        const std::uint64_t written = recorder.out.size() / kChunkSize;
        EXPECT_EQ(recorder.out, Expected(written));
        EXPECT_GE(written, c.minWritten);
        EXPECT_LE(written, c.maxWritten);
        EXPECT_TRUE(recorder.counts.empty() || recorder.counts.back() <= written);
    }
}

// A stop said once 4 chunks are written is heard, whichever thread writes
// chunk 3: the calling thread hears after each chunk it writes, and chunks
// 3 and 4 go to different threads. The second thread may write on while
// the calling thread hears, so what was written is a prefix of the chunks,
// in order, at least as long as the calling thread last heard.
TEST(ChunkTurnsTest, StopIsHeardWhicheverThreadWrites)
{
    constexpr std::uint64_t kChunks = 40;
    constexpr std::uint64_t kStopAfter = 4;
    Recorder recorder(kChunks);
    recorder.stopAfter = kStopAfter;
    recorder.pairedRead = kStopAfter - 1;
    ChunkTurns turns(kChunks, kChunkSize, 0);
    EXPECT_EQ(turns.Run(recorder.Steps()).error, TransformError::Interrupted);

    const std::uint64_t written = recorder.out.size() / kChunkSize;
    EXPECT_EQ(recorder.out, Expected(written));
    ASSERT_FALSE(recorder.counts.empty());
    // Heard once at 4 or 5 chunks (after chunk 3 or chunk 4), never again.
    const std::uint64_t heardAt = recorder.counts.back();
    EXPECT_GE(heardAt, kStopAfter);
    EXPECT_LE(heardAt, kStopAfter + 1);
    EXPECT_TRUE(std::all_of(recorder.counts.begin(), recorder.counts.end() - 1,
                            [](std::uint64_t count) { return count < kStopAfter; }));
    EXPECT_GE(written, heardAt);
    // No chunk was read twice, whatever was taken after the stop.
    for (std::uint64_t k = 0; k < kChunks; ++k) {
        EXPECT_LE(recorder.reads[k].load(), 1) << k;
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
