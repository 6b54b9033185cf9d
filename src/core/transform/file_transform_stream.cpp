// SPDX-License-Identifier: GPL-3.0-or-later
// How the payload of a run moves from the source to the target: chunk by
// chunk with a writing thread (ChunkWriter), or in whole chunks on two
// threads (ChunkTurns), combined with the keystream on the way.
#include "transform/file_transform.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "format/zlt_format.h"
#include "transform/chunk_turns.h"
#include "transform/chunk_writer.h"
#include "transform/keystream_xor.h"

namespace zeltra {
namespace {

// Finishes a chunk on the reading thread while both files' digests follow
// its bytes, slice by slice while each slice is still in the cache: the
// source's bytes go into its digest, are combined in place, and go into the
// result's digest, in the order of the file. One pass instead of three over
// memory keeps the window's decryption as fast as one without digests.
void CombineFollowed(unsigned char* chunk, std::size_t n, const ChunkWriter::Step& combine, ContentDigest& source,
                     ContentDigest& result)
{
    for (std::size_t from = 0; from < n; from += ChunkWriter::SLICE_SIZE) {
        const std::size_t to = std::min(n, from + ChunkWriter::SLICE_SIZE);
        source.Update(chunk + from, to - from);
        combine(chunk, from, to);
        result.Update(chunk + from, to - from);
    }
}

static_assert(FileTransform::PROGRESS_LEAD ==
              FileTransform::UNSYNCED_LIMIT + (ChunkWriter::BACKGROUND_CHUNKS + 1) * FileTransform::CHUNK_SIZE);

} // namespace

bool FileTransform::MovesInTurns() const
{
    return readOnTwoThreads_ && payloadLength_ > CHUNK_SIZE;
}

std::uint64_t FileTransform::PayloadStart() const
{
    return direction_ == Direction::Decrypt ? HEADER_LENGTH : 0;
}

// A source that grew since Begin would give a target without its end.
// After a run in turns the file's position is still where the payload
// begins: its reads went to their places.
TransformStatus FileTransform::CheckSourceEnds()
{
    unsigned char beyond = 0;
    std::size_t extra = 0;
    const std::error_code e = MovesInTurns()
                                  ? fs_.ReadAt(source_.get(), PayloadStart() + payloadLength_, &beyond, 1, extra)
                                  : fs_.Read(source_.get(), &beyond, 1, extra);
    if (e) {
        return {TransformError::SourceUnreadable, e.value()};
    }
    return extra != 0 ? TransformStatus{TransformError::SourceChanged} : TransformStatus{};
}

// Reads, combines and writes the payload chunk by chunk. A payload of more
// than one chunk is written in the background while the next chunk is read.
// Each chunk is read straight into the writer's buffer and combined there,
// in place, by the two threads as each has time. The writer is gone when
// this returns, so that a failure may close and remove the temporary file.
// A result file's bytes not yet on the disk stay within UNSYNCED_LIMIT
// (ChunkWriter::BoundUnsynced), so that the progress told, the bytes handed
// to the writer, is never further ahead of the disk than that and the
// writer's buffers (PROGRESS_LEAD).
TransformStatus FileTransform::Stream(const Keystream& upper, const TransformObserver& observer)
{
    const std::size_t chunk =
        lengthKnown_ ? static_cast<std::size_t>(std::min<std::uint64_t>(CHUNK_SIZE, payloadLength_)) : CHUNK_SIZE;
    // The buffers sit within their pages as the chunks sit in the target,
    // behind the header in an encrypted one.
    const std::size_t targetStart = direction_ == Direction::Encrypt ? HEADER_LENGTH : 0;
    const bool toFile = !targetIsDescriptor_;
    const ChunkWriter::Options options{!lengthKnown_ || payloadLength_ > CHUNK_SIZE, toFile};
    ChunkWriter writer(fs_, temp_.get(), chunk, targetStart, options);
    if (toFile) {
        writer.BoundUnsynced(UNSYNCED_LIMIT, targetStart);
    }
    const auto failed = [](TransformError error, const std::error_code& e = {}) {
        return TransformStatus{error, e.value()};
    };
    std::uint64_t done = 0;

    for (;;) {
        const std::size_t want =
            lengthKnown_ ? static_cast<std::size_t>(std::min<std::uint64_t>(chunk, payloadLength_ - done)) : chunk;
        unsigned char* out = writer.Buffer();
        std::size_t got = 0;
        if (const std::error_code e = fs_.Read(source_.get(), out, want, got)) {
            return failed(TransformError::SourceUnreadable, e);
        }
        if (lengthKnown_ && got < want) {
            return failed(TransformError::SourceChanged);
        }
        const std::size_t keyOffset = static_cast<std::size_t>(done % BLOCK_SIZE);
        ChunkWriter::Step combine = [&upper, keyOffset](unsigned char* data, std::size_t from, std::size_t to) {
            XorWithKeystream(data + from, to - from, upper, (keyOffset + from) % BLOCK_SIZE);
        };
        if (sourceDigest_) {
            CombineFollowed(out, got, combine, *sourceDigest_, *targetDigest_);
            combine = nullptr;
        }
        if (const std::error_code e = writer.Submit(got, combine)) {
            return failed(TransformError::WriteFailed, e);
        }
        done += got;
        if (observer.progress) {
            observer.progress(done, lengthKnown_ ? payloadLength_ : 0);
        }
        if (observer.stop && observer.stop()) {
            return failed(TransformError::Interrupted);
        }
        // A descriptor source ends where a read comes back short.
        if (lengthKnown_ ? done == payloadLength_ : got < want) {
            break;
        }
    }
    if (const std::error_code e = writer.Finish()) {
        return failed(TransformError::WriteFailed, e);
    }
    return {};
}

// Reads, combines and writes a payload of more than one chunk from a source
// file on two threads that each take the next chunk (ChunkTurns). The
// observer hears of the chunks the calling thread writes, and of the end.
TransformStatus FileTransform::StreamInTurns(const Keystream& upper, const TransformObserver& observer)
{
    const std::uint64_t chunks = (payloadLength_ + CHUNK_SIZE - 1) / CHUNK_SIZE;
    const auto bytesBefore = [this](std::uint64_t k) {
        return std::min<std::uint64_t>(k * CHUNK_SIZE, payloadLength_);
    };
    const std::uint64_t start = PayloadStart();
    ChunkTurns::Steps steps;
    steps.read = [&](std::uint64_t k, unsigned char* buffer, std::size_t& got) {
        const auto want = static_cast<std::size_t>(bytesBefore(k + 1) - bytesBefore(k));
        if (const std::error_code e = fs_.ReadAt(source_.get(), start + bytesBefore(k), buffer, want, got)) {
            return TransformStatus{TransformError::SourceUnreadable, e.value()};
        }
        return got < want ? TransformStatus{TransformError::SourceChanged} : TransformStatus{};
    };
    steps.finish = [&](std::uint64_t k, unsigned char* buffer, std::size_t n) {
        XorWithKeystream(buffer, n, upper, static_cast<std::size_t>(bytesBefore(k) % BLOCK_SIZE));
    };
    steps.write = [this](const unsigned char* buffer, std::size_t n) {
        // A descriptor: no write-back to start, the bytes stay where they land.
        const std::error_code e = fs_.Write(temp_.get(), buffer, n);
        return e ? TransformStatus{TransformError::WriteFailed, e.value()} : TransformStatus{};
    };
    const auto report = [&](std::uint64_t done) {
        if (observer.progress) {
            observer.progress(done, payloadLength_);
        }
        return observer.stop && observer.stop() ? TransformStatus{TransformError::Interrupted} : TransformStatus{};
    };
    std::uint64_t reported = 0;
    steps.written = [&](std::uint64_t chunksWritten) {
        reported = bytesBefore(chunksWritten);
        return report(reported);
    };
    // The buffers sit within their pages as the chunks sit in the target.
    ChunkTurns turns(chunks, CHUNK_SIZE, direction_ == Direction::Encrypt ? HEADER_LENGTH : 0);
    if (const TransformStatus moved = turns.Run(steps); !moved.ok()) {
        return moved;
    }
    // The last chunk may have been the second thread's.
    return reported < payloadLength_ ? report(payloadLength_) : TransformStatus{};
}

} // namespace zeltra
