// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>

#include "io/file_system.h"

// The small calls that every room of the POSIX file layer shares: errors
// from errno, streams on descriptors, a status read into the layer's types.
namespace zeltra::posix {

// An errno value as the file layer reports it.
std::error_code Errno(int value);

// errno of the last failed C library call, or fallback when it left none.
std::error_code LastError(int fallback);

// The transform reads and writes in large chunks of its own; the stream's
// buffer would only copy them once more.
void Unbuffer(std::FILE* file);

// The name through which /proc reaches an open descriptor's file; linkat
// gives a file without a name (or another one) a name through it.
std::string ProcPath(int fd);

// Folder that holds path; "." for a bare name.
std::filesystem::path FolderOf(const std::string& path);

// A stream on fd, which it then owns; the descriptor is closed when no
// stream can be made.
std::error_code StreamOn(int fd, const char* mode, FileSystem::File& file);

// The identity of whatever a status was read of.
FileIdentity IdentityOf(const struct stat& st);

// The identity of a regular file from a status just read (the result of
// stat or lstat); EINVAL for anything but a regular file.
std::error_code RegularIdentity(int statResult, const struct stat& status, FileIdentity& identity);

// A status in the layer's own terms.
PathStatus StatusOf(const struct stat& st);

// The status just read (the result of lstat or fstatat without following a
// link), or Kind::Missing where there is nothing: no error.
std::error_code StatusOrMissing(int statResult, const struct stat& st, PathStatus& status);

// Whether an access control list call failed because the file system keeps
// no lists.
bool KeepsNoAccessLists(const std::error_code& error);

} // namespace zeltra::posix
