// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

#include "io/file_system.h"

namespace zeltra {

// A zlt file: 3 bytes extension field, 10 ASCII digits check field, payload.
constexpr std::size_t EXTENSION_FIELD_LENGTH = 3;
constexpr std::size_t HEADER_LENGTH = 13;

// A path names an encrypted file when its last three characters are exactly
// "zlt" (case-sensitive).
bool IsEncryptedName(const std::string& path);

// The extension field written for a source path (UTF-8): its last three
// characters in the single-byte code page, padded on the left with "_" when
// the path is shorter.
std::string ExtensionField(const std::string& sourcePath);

// The extension field that --endung gives an extension (UTF-8): as a file
// named "x." + extension would give it, so that a two-letter extension is
// stored with its dot (".md") and comes back as it was.
std::string ExtensionFieldForExtension(const std::string& extension);

// The extension field is outside input that ends up in a file name: folder
// separators, NUL and other control characters become "_".
std::string SafeExtension(const std::string& extensionField);

// The target path for a source path (both UTF-8) and a target extension
// (single-byte code page). The file name is cut after its first dot that is
// not its first character; a file name without one gets "." appended. An
// extension that brings its own dot (the field of "notiz.md" is ".md")
// takes the place of that dot. The folder is never cut.
std::string TargetName(const std::string& sourcePath, const std::string& extensionAnsi);

// The target extension for a source: "zlt" for a plain source, the made-safe
// extension field of an encrypted one (the first three bytes of the file;
// missing bytes are taken as "_").
std::string TargetExtension(const std::string& sourcePath, const std::string& firstBytes);

// The path a decryption of the encrypted file at encryptedPath gives, for
// the first bytes of that file (its extension field; missing bytes are taken
// as "_").
std::string DecryptedName(const std::string& encryptedPath, const std::string& firstBytes);

// Up to n bytes from the start of a regular file; fewer when it is shorter,
// none when it cannot be read or is no regular file.
std::string ReadLeadingBytes(const std::string& path, std::size_t n, FileSystem& fs = DefaultFileSystem());

// The target path derived from a source path: for an encrypted source the
// extension comes from the file's extension field.
std::string DerivedTarget(const std::string& sourcePath, FileSystem& fs = DefaultFileSystem());

} // namespace zeltra
