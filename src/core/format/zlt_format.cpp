// SPDX-License-Identifier: GPL-3.0-or-later
#include "format/zlt_format.h"

#include "key/codepage.h"
#include "path_helpers.h"

namespace zeltra {

bool IsEncryptedName(const std::string& path)
{
    return path.size() >= 3 && path.compare(path.size() - 3, 3, "zlt") == 0;
}

std::string ExtensionField(const std::string& sourcePath)
{
    std::string ansi = ToAnsi(sourcePath);
    if (ansi.size() < EXTENSION_FIELD_LENGTH) {
        ansi.insert(0, EXTENSION_FIELD_LENGTH - ansi.size(), '_');
    }
    return ansi.substr(ansi.size() - EXTENSION_FIELD_LENGTH);
}

std::string ExtensionFieldForExtension(const std::string& extension)
{
    const bool twoLetters = ToAnsi(extension).size() == 2 && extension.front() != '.';
    return ExtensionField(twoLetters ? "." + extension : extension);
}

namespace {

// Bytes that FromAnsi turns into a control character: C0, DEL, and the five
// bytes the code page leaves unassigned, which stand for the C1 controls of
// the same value.
bool IsControlByte(unsigned char byte)
{
    switch (byte) {
    case 0x7F:
    case 0x81:
    case 0x8D:
    case 0x8F:
    case 0x90:
    case 0x9D: return true;
    default: return byte < 0x20;
    }
}

} // namespace

std::string SafeExtension(const std::string& extensionField)
{
    std::string safe = extensionField;
    for (char& c : safe) {
        if (IsControlByte(static_cast<unsigned char>(c)) || c == '/' || c == '\\') {
            c = '_';
        }
    }
    return safe;
}

std::string TargetName(const std::string& sourcePath, const std::string& extensionAnsi)
{
    const PathParts parts = SplitPath(sourcePath, PathStyle::Native);
    const std::string extension = FromAnsi(SafeExtension(extensionAnsi));

    // The dot of a hidden file's name (".profile") is part of its name.
    const std::size_t dot = parts.fileName.empty() ? std::string::npos : parts.fileName.find('.', 1);
    std::string stem = dot == std::string::npos ? parts.fileName + "." : parts.fileName.substr(0, dot + 1);
    if (!extension.empty() && extension.front() == '.' && stem.size() > 1) {
        stem.pop_back();
    }
    return parts.drive + parts.folder + stem + extension;
}

namespace {

std::string FieldOf(const std::string& firstBytes)
{
    std::string field = firstBytes.substr(0, EXTENSION_FIELD_LENGTH);
    field.append(EXTENSION_FIELD_LENGTH - field.size(), '_');
    return SafeExtension(field);
}

} // namespace

std::string TargetExtension(const std::string& sourcePath, const std::string& firstBytes)
{
    return IsEncryptedName(sourcePath) ? FieldOf(firstBytes) : "zlt";
}

std::string DecryptedName(const std::string& encryptedPath, const std::string& firstBytes)
{
    return TargetName(encryptedPath, FieldOf(firstBytes));
}

std::string ReadLeadingBytes(const std::string& path, std::size_t n, FileSystem& fs)
{
    // Opened without waiting and refused unless it is a regular file: a pipe
    // or a device, even one swapped in at the last moment, could block or
    // consume its data.
    FileSystem::File file;
    if (fs.OpenRegular(path, file)) {
        return {};
    }
    std::string bytes(n, '\0');
    std::size_t got = 0;
    if (fs.Read(file.get(), reinterpret_cast<unsigned char*>(bytes.data()), n, got)) {
        return {};
    }
    bytes.resize(got);
    return bytes;
}

std::string DerivedTarget(const std::string& sourcePath, FileSystem& fs)
{
    const std::string firstBytes =
        IsEncryptedName(sourcePath) ? ReadLeadingBytes(sourcePath, EXTENSION_FIELD_LENGTH, fs) : std::string();
    return TargetName(sourcePath, TargetExtension(sourcePath, firstBytes));
}

} // namespace zeltra
