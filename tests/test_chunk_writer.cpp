// SPDX-License-Identifier: GPL-3.0-or-later
// The chunk writer: chunks reach the file whole and in order, in the
// foreground and from its own thread, and a failed write ends the writing.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "failing_file_system.h"
#include "io/posix_file_system.h"
#include "transform/chunk_writer.h"

namespace zeltra {
namespace {

// Records every write instead of writing; the nth write (from 1) fails with
// ENOSPC when failAt is set.
class RecordingFileSystem final : public PosixFileSystem {
public:
    std::error_code Write(std::FILE*, const unsigned char* data, std::size_t n) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        lengths.push_back(n);
        if (static_cast<int>(lengths.size()) == failAt) {
            return test::Errno(ENOSPC);
        }
        written.append(reinterpret_cast<const char*>(data), n);
        events += 'w';
        return {};
    }

    void StartWriteBack(std::FILE*) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        events += 's';
    }

    std::error_code AwaitWriteBack(std::FILE*, std::uint64_t offset, std::uint64_t length) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        events += 'a';
        awaited.push_back({offset, length});
        return awaitFails ? test::Errno(EIO) : std::error_code{};
    }

    std::mutex mutex;
    std::string written;
    std::vector<std::size_t> lengths;
    std::string events; // w for a write done, s for a write-back started, a for a wait
    std::vector<std::pair<std::uint64_t, std::uint64_t>> awaited; // offset and length of each wait
    int failAt = 0;
    bool awaitFails = false;
};

constexpr std::size_t kChunk = 3 * 4096 + 5;

// Hands over chunks of the given lengths, each filled with its own letter;
// returns what the chunks held, in order, and the first error seen.
std::string SubmitChunks(ChunkWriter& writer, const std::vector<std::size_t>& lengths, std::error_code& error)
{
    std::string expected;
    char letter = 'a';
    for (const std::size_t n : lengths) {
        std::memset(writer.Buffer(), letter, n);
        expected.append(n, letter);
        ++letter;
        if (const std::error_code e = writer.Submit(n); e && !error) {
            error = e;
        }
    }
    return expected;
}

TEST(ChunkWriterTest, ChunksArriveWholeAndInOrder)
{
    const std::vector<std::vector<std::size_t>> cases = {
        {}, {kChunk}, {kChunk, 1}, {kChunk, kChunk, kChunk, kChunk, kChunk, 17}, {1, kChunk, 0, kChunk, 2},
    };
    // Buffers at the start of a page and behind a header within one.
    for (const std::size_t offset : {std::size_t{0}, std::size_t{13}}) {
        for (const bool background : {false, true}) {
            for (const auto& lengths : cases) {
                SCOPED_TRACE(testing::Message()
                             << "offset " << offset << ", background " << background << ", chunks " << lengths.size());
                RecordingFileSystem fs;
                std::error_code error;
                std::string expected;
                {
                    ChunkWriter writer(fs, nullptr, kChunk, offset, {background, false});
                    expected = SubmitChunks(writer, lengths, error);
                    EXPECT_FALSE(writer.Finish());
                }
                EXPECT_FALSE(error);
                EXPECT_EQ(fs.written, expected);
                EXPECT_EQ(fs.lengths, lengths);
            }
        }
    }
}

// After a failed write nothing more is written, and the failure is reported
// at the latest by Finish, also when the last chunk is the one that failed.
TEST(ChunkWriterTest, FailedWriteEndsTheWriting)
{
    const std::vector<std::size_t> lengths(5, kChunk);
    for (const bool background : {false, true}) {
        for (const int failAt : {1, 3, 5}) {
            SCOPED_TRACE(testing::Message() << "background " << background << ", write " << failAt);
            RecordingFileSystem fs;
            fs.failAt = failAt;
            std::error_code error;
            ChunkWriter writer(fs, nullptr, kChunk, 0, {background, false});
            SubmitChunks(writer, lengths, error);
            EXPECT_EQ(writer.Finish(), test::Errno(ENOSPC));
            EXPECT_TRUE(!error || error == test::Errno(ENOSPC));
            const std::lock_guard<std::mutex> lock(fs.mutex);
            EXPECT_EQ(fs.lengths.size(), static_cast<std::size_t>(failAt));
            EXPECT_EQ(fs.written.size(), static_cast<std::size_t>(failAt - 1) * kChunk);
        }
    }
}

// A chunk handed over with a last step gets it on the writing thread, just
// before it is written; chunks without one go out as they are.
TEST(ChunkWriterTest, LastStepRunsBeforeItsChunkIsWritten)
{
    for (const bool background : {false, true}) {
        SCOPED_TRACE(testing::Message() << "background " << background);
        RecordingFileSystem fs;
        {
            ChunkWriter writer(fs, nullptr, kChunk, 0, {background, false});
            for (int i = 0; i < 5; ++i) {
                std::memset(writer.Buffer(), 'a' + i, 3);
                const auto upper = [](unsigned char* data, std::size_t from, std::size_t to) {
                    for (std::size_t k = from; k < to; ++k) {
                        data[k] = static_cast<unsigned char>(data[k] - 'a' + 'A');
                    }
                };
                EXPECT_FALSE(writer.Submit(3, i % 2 == 0 ? ChunkWriter::Step(upper) : nullptr));
            }
            EXPECT_FALSE(writer.Finish());
        }
        EXPECT_EQ(fs.written, "AAAbbbCCCdddEEE");
    }
}

// A chunk of several slices is finished whole before its write, each byte
// once, also when its slices are shared between the two threads.
TEST(ChunkWriterTest, StepsOfSeveralSlicesFinishTheWholeChunk)
{
    for (const bool background : {false, true}) {
        SCOPED_TRACE(testing::Message() << "background " << background);
        RecordingFileSystem fs;
        constexpr std::size_t kBig = 3 * ChunkWriter::SLICE_SIZE + 5;
        std::string expected;
        {
            ChunkWriter writer(fs, nullptr, kBig, 0, {background, false});
            for (int i = 0; i < 7; ++i) {
                const std::size_t n = i == 6 ? 17 : kBig;
                std::memset(writer.Buffer(), 'a' + i, n);
                expected.append(n, static_cast<char>('A' + i));
                const auto upper = [](unsigned char* data, std::size_t from, std::size_t to) {
                    for (std::size_t k = from; k < to; ++k) {
                        data[k] = static_cast<unsigned char>(data[k] - 'a' + 'A');
                    }
                };
                EXPECT_FALSE(writer.Submit(n, upper));
            }
            EXPECT_FALSE(writer.Finish());
        }
        EXPECT_TRUE(fs.written == expected);
        EXPECT_EQ(fs.events, "wwwwwww");
    }
}

// Asked for, the disk is started on every chunk written, and only on one
// written.
TEST(ChunkWriterTest, WriteBackFollowsEachWrittenChunk)
{
    const std::vector<std::size_t> lengths(4, kChunk);
    for (const bool background : {false, true}) {
        for (const int failAt : {0, 3}) {
            SCOPED_TRACE(testing::Message() << "background " << background << ", write " << failAt);
            RecordingFileSystem fs;
            fs.failAt = failAt;
            std::error_code error;
            {
                ChunkWriter writer(fs, nullptr, kChunk, 0, {background, true});
                SubmitChunks(writer, lengths, error);
                writer.Finish();
            }
            EXPECT_EQ(fs.events, failAt == 0 ? "wswswsws" : "wsws");
        }
    }
}

// Bounded, the writer waits after a write until the bytes more than the
// bound behind are on the disk: the waits cover the file from the first
// chunk's place on, each from where the last one ended, never more than
// the bound plus a chunk is written and not waited for, and OnDisk counts
// only what was waited for. Without a bound nothing waits.
TEST(ChunkWriterTest, UnsyncedBytesStayWithinTheBound)
{
    struct Case {
        std::uint64_t limit;
        std::size_t chunks;
        std::size_t fileOffset;
    };
    const Case cases[] = {{0, 9, 0},      {3 * kChunk, 9, 0}, {3 * kChunk, 9, 13}, {2 * kChunk + 7, 9, 0},
                          {kChunk, 2, 0}, {10 * kChunk, 4, 0}};
    for (const bool background : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "background " << background << ", bound " << c.limit << ", chunks "
                                            << c.chunks << ", offset " << c.fileOffset);
            RecordingFileSystem fs;
            std::vector<std::uint64_t> onDisk;
            std::error_code error;
            {
                ChunkWriter writer(fs, nullptr, kChunk, c.fileOffset, {background, true});
                writer.BoundUnsynced(c.limit, c.fileOffset);
                for (std::size_t i = 0; i < c.chunks; ++i) {
                    std::memset(writer.Buffer(), 'a', kChunk);
                    EXPECT_FALSE(writer.Submit(kChunk));
                    onDisk.push_back(writer.OnDisk());
                }
                EXPECT_FALSE(writer.Finish());
                onDisk.push_back(writer.OnDisk());
            }
            const std::uint64_t total = c.chunks * kChunk;
            // Replays the events: the bytes written and those waited for.
            std::uint64_t written = 0;
            std::uint64_t awaitedUpTo = 0;
            std::size_t wait = 0;
            for (const char event : fs.events) {
                if (event == 'w') {
                    written += kChunk;
                    EXPECT_LE(written - awaitedUpTo, c.limit == 0 ? total : c.limit + kChunk);
                } else if (event == 'a') {
                    ASSERT_LT(wait, fs.awaited.size());
                    const auto [offset, length] = fs.awaited[wait++];
                    EXPECT_EQ(offset, c.fileOffset + awaitedUpTo);
                    EXPECT_GT(length, 0U);
                    awaitedUpTo += length;
                    EXPECT_EQ(written - awaitedUpTo, c.limit);
                }
            }
            EXPECT_EQ(written, total);
            EXPECT_EQ(fs.awaited.empty(), c.limit == 0 || total <= c.limit);
            for (const std::uint64_t bytes : onDisk) {
                EXPECT_LE(bytes, awaitedUpTo);
            }
            EXPECT_EQ(onDisk.back(), awaitedUpTo);
            EXPECT_GE(onDisk.back() + c.limit, c.limit == 0 ? 0 : total);
        }
    }
}

// A failed wait is a failed write: the writing ends and Finish reports it.
TEST(ChunkWriterTest, FailedWaitForTheDiskEndsTheWriting)
{
    for (const bool background : {false, true}) {
        SCOPED_TRACE(testing::Message() << "background " << background);
        RecordingFileSystem fs;
        fs.awaitFails = true;
        std::error_code error;
        ChunkWriter writer(fs, nullptr, kChunk, 0, {background, true});
        writer.BoundUnsynced(kChunk, 0);
        SubmitChunks(writer, std::vector<std::size_t>(5, kChunk), error);
        EXPECT_EQ(writer.Finish(), test::Errno(EIO));
        EXPECT_EQ(writer.OnDisk(), 0U);
        const std::lock_guard<std::mutex> lock(fs.mutex);
        EXPECT_EQ(fs.events, "wswsa");
    }
}

// The first write waits until the test lets it go; every write is kept.
class HeldFileSystem final : public PosixFileSystem {
public:
    std::error_code Write(std::FILE*, const unsigned char* data, std::size_t n) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        reached = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
        written.append(reinterpret_cast<const char*>(data), n);
        return {};
    }

    void Release()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }

    void AwaitFirstWrite()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return reached; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;
    bool released = false;
    std::string written;
};

// In the background the two threads share a chunk's step slice by slice.
// The caller works on a chunk only while the buffer it fills next is still
// being written; otherwise the writer does it all. Either way every byte
// is finished exactly once.
TEST(ChunkWriterTest, CallerSharesTheStepOnlyWhileItWouldWait)
{
    constexpr std::size_t kChunk = 2 * ChunkWriter::SLICE_SIZE + 100;
    constexpr std::size_t kChunks = ChunkWriter::BACKGROUND_CHUNKS;
    HeldFileSystem fs;
    std::mutex mutex;
    // The threads that finished each chunk's slices.
    std::vector<std::set<std::thread::id>> finishers(kChunks);
    const auto stepOf = [&](std::size_t chunk) {
        return [&, chunk](unsigned char* data, std::size_t from, std::size_t to) {
            for (std::size_t k = from; k < to; ++k) {
                ++data[k];
            }
            const std::lock_guard<std::mutex> lock(mutex);
            finishers[chunk].insert(std::this_thread::get_id());
        };
    };
    std::string expected;
    {
        ChunkWriter writer(fs, nullptr, kChunk, 0, {true, false});
        for (std::size_t chunk = 0; chunk < kChunks; ++chunk) {
            std::memset(writer.Buffer(), static_cast<int>('a' + chunk), kChunk);
            expected.append(kChunk, static_cast<char>('b' + chunk));
            EXPECT_FALSE(writer.Submit(kChunk, stepOf(chunk)));
            if (chunk == 0) {
                // The writer holds the first chunk from here on, in its write.
                fs.AwaitFirstWrite();
            }
        }
        fs.Release();
        EXPECT_FALSE(writer.Finish());
    }
    const std::set<std::thread::id> caller = {std::this_thread::get_id()};
    // The buffers after the first two were free when they were handed over.
    EXPECT_EQ(finishers[0].count(std::this_thread::get_id()), 0U);
    EXPECT_EQ(finishers[0].size(), 1U);
    EXPECT_EQ(finishers[1].count(std::this_thread::get_id()), 0U);
    // The last one came while the first was held: the caller did it all.
    EXPECT_EQ(finishers[kChunks - 1], caller);
    EXPECT_TRUE(fs.written == expected);
}

// The writer that comes to a chunk while the caller is still finishing one
// of its slices takes the slices left, then waits for the caller's before it
// writes the chunk. Here the caller holds its slice until the writer has
// finished one of its own.
TEST(ChunkWriterTest, WriterWaitsForTheCallersLastSlice)
{
    constexpr std::size_t kChunk = 2 * ChunkWriter::SLICE_SIZE + 100; // three slices
    constexpr std::size_t kChunks = ChunkWriter::BACKGROUND_CHUNKS;
    HeldFileSystem fs;
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable changed;
    bool writerTookASlice = false;
    bool callerWaited = false;
    const auto add = [](unsigned char* data, std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            ++data[k];
        }
    };
    // The last chunk comes while the first is held in its write, so the
    // caller begins on its slices; in its first one it lets the writer go
    // and waits until the writer has come to this chunk.
    const auto lastStep = [&](unsigned char* data, std::size_t from, std::size_t to) {
        if (std::this_thread::get_id() == caller && from == 0) {
            fs.Release();
            std::unique_lock<std::mutex> lock(mutex);
            callerWaited = changed.wait_for(lock, std::chrono::seconds(20), [&] { return writerTookASlice; });
        }
        add(data, from, to);
        if (std::this_thread::get_id() != caller) {
            const std::lock_guard<std::mutex> lock(mutex);
            writerTookASlice = true;
            changed.notify_all();
        }
    };
    std::string expected;
    {
        ChunkWriter writer(fs, nullptr, kChunk, 0, {true, false});
        for (std::size_t chunk = 0; chunk < kChunks; ++chunk) {
            std::memset(writer.Buffer(), static_cast<int>('a' + chunk), kChunk);
            expected.append(kChunk, static_cast<char>('b' + chunk));
            EXPECT_FALSE(writer.Submit(kChunk, chunk + 1 == kChunks ? ChunkWriter::Step(lastStep) : add));
            if (chunk == 0) {
                fs.AwaitFirstWrite();
            }
        }
        EXPECT_FALSE(writer.Finish());
    }
    EXPECT_TRUE(callerWaited);
    const std::lock_guard<std::mutex> lock(fs.mutex);
    EXPECT_TRUE(fs.written == expected);
}

} // namespace
} // namespace zeltra
