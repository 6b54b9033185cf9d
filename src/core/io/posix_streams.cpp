// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/posix_file_system.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/interruption.h"
#include "io/posix_calls.h"

namespace zeltra {
using namespace posix;

namespace {

// Waits until fd is ready for events (POLLIN or POLLOUT) or a
// RequestInterruption comes (EINTR). A closed other end or an error counts as
// ready: the read or write that follows reports it.
std::error_code AwaitReady(int fd, short events)
{
    for (;;) {
        if (InterruptionRequested()) {
            return Errno(EINTR);
        }
        pollfd waits[2] = {{fd, events, 0}, {InterruptionDescriptor(), POLLIN, 0}};
        const nfds_t count = waits[1].fd >= 0 ? 2 : 1;
        errno = 0;
        const int ready = ::poll(waits, count, -1);
        if (ready < 0 && errno != EINTR) {
            return LastError(EIO);
        }
        if (ready > 0 && waits[0].revents != 0) {
            return {};
        }
    }
}

// What a system call that waited and was interrupted by a signal means: a
// stop when one was requested, else only that it must be called again.
bool StopsOn(int error)
{
    return error == EINTR && InterruptionRequested();
}

} // namespace

std::error_code PosixFileSystem::OpenDescriptor(int fd, const char* mode, File& file)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) {
        // A description of the pipe's own: O_NONBLOCK there leaves the
        // shell's description (shared with other programs) as it was, and
        // lets a wait on a stalled pipe watch for an interruption too.
        const int access = mode[0] == 'r' ? O_RDONLY : O_WRONLY;
        const int own = ::open(ProcPath(fd).c_str(), access | O_NONBLOCK | O_CLOEXEC);
        if (own >= 0) {
            return StreamOn(own, mode, file);
        }
    }
    errno = 0;
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
        return LastError(EBADF);
    }
    return StreamOn(copy, mode, file);
}

bool PosixFileSystem::SameFileAsDescriptor(const std::string& path, int fd)
{
    struct stat byPath {};
    struct stat byDescriptor {};
    return ::stat(path.c_str(), &byPath) == 0 && ::fstat(fd, &byDescriptor) == 0 &&
           byPath.st_dev == byDescriptor.st_dev && byPath.st_ino == byDescriptor.st_ino;
}

bool PosixFileSystem::SameFileDescriptors(int a, int b)
{
    struct stat first {};
    struct stat second {};
    return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && S_ISREG(first.st_mode) && S_ISREG(second.st_mode) &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The streams are unbuffered: reading and writing their descriptors
// directly leaves nothing behind in them.
std::error_code PosixFileSystem::Read(std::FILE* file, unsigned char* buffer, std::size_t n, std::size_t& got)
{
    const int fd = ::fileno(file);
    got = 0;
    while (got < n) {
        errno = 0;
        const ssize_t r = ::read(fd, buffer + got, n - got);
        if (r > 0) {
            got += static_cast<std::size_t>(r);
            continue;
        }
        if (r == 0) {
            break;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (const std::error_code e = AwaitReady(fd, POLLIN)) {
                return e;
            }
        } else if (errno != EINTR || StopsOn(errno)) {
            return LastError(EIO);
        }
    }
    return {};
}

std::error_code PosixFileSystem::ReadAt(std::FILE* file, std::uint64_t offset, unsigned char* buffer, std::size_t n,
                                        std::size_t& got)
{
    const int fd = ::fileno(file);
    got = 0;
    while (got < n) {
        errno = 0;
        const ssize_t r = ::pread(fd, buffer + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0) {
            return LastError(EIO);
        }
        if (r == 0) {
            break;
        }
        got += static_cast<std::size_t>(r);
    }
    return {};
}

std::error_code PosixFileSystem::Write(std::FILE* file, const unsigned char* data, std::size_t n)
{
    const int fd = ::fileno(file);
    std::size_t done = 0;
    while (done < n) {
        errno = 0;
        const ssize_t w = ::write(fd, data + done, n - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (const std::error_code e = AwaitReady(fd, POLLOUT)) {
                return e;
            }
        } else if (w == 0 || errno != EINTR || StopsOn(errno)) {
            return LastError(EIO);
        }
    }
    return {};
}

std::error_code PosixFileSystem::Sync(std::FILE* file)
{
    errno = 0;
    if (std::fflush(file) != 0) {
        return LastError(EIO);
    }
    errno = 0;
    return ::fsync(::fileno(file)) == 0 ? std::error_code{} : LastError(EIO);
}

std::error_code PosixFileSystem::SyncHeld(const Descriptor& held)
{
    errno = 0;
    return ::fsync(held.get()) == 0 ? std::error_code{} : LastError(EIO);
}

void PosixFileSystem::StartWriteBack(std::FILE* file)
{
#ifdef SYNC_FILE_RANGE_WRITE
    // Linux: queue every dirty page of the file for writing (offset and
    // length 0 mean the whole file); pages already on their way are skipped.
    ::sync_file_range(::fileno(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)file;
#endif
}

std::error_code PosixFileSystem::AwaitWriteBack(std::FILE* file, std::uint64_t offset, std::uint64_t length)
{
#ifdef SYNC_FILE_RANGE_WRITE
    // Linux: wait for the pages of the range already being written, queue
    // the rest, and wait for those too. Only the data: the final fsync
    // takes the file's size and blocks with it.
    constexpr unsigned int WAIT_FOR_RANGE =
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    for (;;) {
        errno = 0;
        if (::sync_file_range(::fileno(file), static_cast<off_t>(offset), static_cast<off_t>(length), WAIT_FOR_RANGE) ==
            0) {
            return {};
        }
        if (errno == EINTR) {
            continue;
        }
        // A file system or file kind that knows no such wait (EINVAL,
        // ESPIPE, ENOSYS) leaves the bytes to the final sync.
        if (errno == EIO || errno == ENOSPC || errno == EDQUOT) {
            return LastError(EIO);
        }
        return {};
    }
#else
    (void)file;
    (void)offset;
    (void)length;
    return {};
#endif
}

std::error_code PosixFileSystem::CloseWritten(File& file)
{
    std::FILE* f = file.release();
    if (f == nullptr) {
        return {};
    }
    errno = 0;
    const bool flushed = std::fflush(f) == 0;
    const std::error_code flushError = flushed ? std::error_code{} : LastError(EIO);
    errno = 0;
    const bool closed = std::fclose(f) == 0;
    if (!flushed) {
        return flushError;
    }
    return closed ? std::error_code{} : LastError(EIO);
}

} // namespace zeltra
