// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a path through the path helpers and the target naming.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "format/zlt_format.h"
#include "fuzz_support.h"
#include "key/codepage.h"
#include "path_helpers.h"
#include "text_helpers.h"

namespace {

using zeltra::PathParts;
using zeltra::PathStyle;

char SeparatorOf(PathStyle style)
{
    return style == PathStyle::Backslash ? '\\' : '/';
}

bool DriveIsWellFormed(const std::string& drive, const std::string& path, PathStyle style)
{
    if (style == PathStyle::Native) {
        return drive.empty();
    }
    if (path.size() >= 2 && path[1] == ':') {
        return drive == path.substr(0, 2);
    }
    if (path.compare(0, 2, "\\\\") == 0) {
        return drive.size() >= 2 && drive.find('\\', 2) == std::string::npos;
    }
    return drive.empty();
}

void CheckSplitPath(const std::string& path, PathStyle style)
{
    const char separator = SeparatorOf(style);
    const PathParts parts = zeltra::SplitPath(path, style);
    FUZZ_CHECK(parts.drive + parts.folder + parts.fileName == path);
    FUZZ_CHECK(DriveIsWellFormed(parts.drive, path, style));
    FUZZ_CHECK(parts.folder.empty() || parts.folder.back() == separator);
    FUZZ_CHECK(parts.fileName.find(separator) == std::string::npos);

    FUZZ_CHECK(parts.extension.find('.') == std::string::npos);
    if (parts.fileName.find('.') == std::string::npos) {
        FUZZ_CHECK(parts.baseName == parts.fileName && parts.extension.empty());
    } else {
        FUZZ_CHECK(parts.baseName + "." + parts.extension == parts.fileName);
    }

    PathParts out;
    zeltra::SplitPath(path, out.drive, out.folder, out.fileName, out.baseName, out.extension, style);
    FUZZ_CHECK(out.drive == parts.drive && out.folder == parts.folder && out.fileName == parts.fileName &&
               out.baseName == parts.baseName && out.extension == parts.extension);
    FUZZ_CHECK(zeltra::FolderOf(path, style) == parts.drive + parts.folder);
    FUZZ_CHECK(zeltra::FileNameOf(path, style) == parts.fileName);
}

// Every occurrence of one character replaced, built character by character.
std::string ReplaceEach(const std::string& text, char find, const std::string& replacement)
{
    std::string out;
    for (const char c : text) {
        out += c == find ? replacement : std::string(1, c);
    }
    return out;
}

void CheckReplaceAll(const std::string& path)
{
    std::string unquoted = path;
    unquoted.erase(std::remove(unquoted.begin(), unquoted.end(), '"'), unquoted.end());
    FUZZ_CHECK(zeltra::ReplaceAll(path, "\"", "") == unquoted);
    FUZZ_CHECK(zeltra::ReplaceAll(path, "\"", "\"\"") == ReplaceEach(path, '"', "\"\""));
    FUZZ_CHECK(zeltra::ReplaceAll(path, "", "x") == path);
    if (!path.empty()) {
        // A replacement that holds the find text is never searched again.
        const std::string replacement = path.substr(0, std::min<std::size_t>(path.size(), 3));
        FUZZ_CHECK(zeltra::ReplaceAll(path, path.substr(0, 1), replacement) == ReplaceEach(path, path[0], replacement));
    }
}

// Where the target of a source goes: its file name is cut after the first dot
// that is not the name's first character, or gets "." appended.
std::string ExpectedStem(const std::string& fileName)
{
    const std::size_t dot = fileName.empty() ? std::string::npos : fileName.find('.', 1);
    return dot == std::string::npos ? fileName + "." : fileName.substr(0, dot + 1);
}

// Whether UTF-8 text holds a control character: C0 (U+0000-U+001F), DEL or
// C1 (U+0080-U+009F, encoded as C2 80 to C2 9F).
bool HasControlCharacter(const std::string& utf8)
{
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 || c == 0x7F) {
            return true;
        }
        if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
            return true;
        }
    }
    return false;
}

void CheckTargetName(const std::string& path, const std::string& extensionField)
{
    const std::string target = zeltra::TargetName(path, extensionField);
    const std::string folder = zeltra::FolderOf(path, PathStyle::Native);

    // The target stays in the source's folder and names a file there.
    FUZZ_CHECK(target.compare(0, folder.size(), folder) == 0);
    const std::string name = target.substr(folder.size());
    FUZZ_CHECK(name.find('/') == std::string::npos);
    FUZZ_CHECK(name != "" && name != "." && name != "..");
    FUZZ_CHECK(zeltra::FolderOf(target, PathStyle::Native) == folder);

    // The source's name up to the cut, then the extension, which carries no
    // separator and no control character whatever the field held.
    // An extension that brings its own dot takes the place of the stem's.
    std::string stem = ExpectedStem(zeltra::FileNameOf(path, PathStyle::Native));
    if (!extensionField.empty() && extensionField.front() == '.' && stem.size() > 1) {
        stem.pop_back();
    }
    FUZZ_CHECK(name.compare(0, stem.size(), stem) == 0);
    const std::string extension = name.substr(stem.size());
    FUZZ_CHECK(zeltra::ToAnsi(extension).size() == extensionField.size());
    FUZZ_CHECK(extension.find('\\') == std::string::npos);
    FUZZ_CHECK(!HasControlCharacter(extension));
}

void CheckExtensionFields(const std::string& path)
{
    const std::string field = zeltra::ExtensionField(path);
    FUZZ_CHECK(field.size() == zeltra::EXTENSION_FIELD_LENGTH);
    const std::string ansi = zeltra::ToAnsi(path);
    if (ansi.size() >= zeltra::EXTENSION_FIELD_LENGTH) {
        FUZZ_CHECK(field == ansi.substr(ansi.size() - zeltra::EXTENSION_FIELD_LENGTH));
    }

    // The first bytes of the input stand for the first bytes of a file.
    const std::string extension = zeltra::TargetExtension(path, path.substr(0, zeltra::EXTENSION_FIELD_LENGTH));
    if (zeltra::IsEncryptedName(path)) {
        FUZZ_CHECK(extension.size() == zeltra::EXTENSION_FIELD_LENGTH);
        FUZZ_CHECK(zeltra::SafeExtension(extension) == extension);
    } else {
        FUZZ_CHECK(extension == "zlt");
    }

    CheckTargetName(path, "zlt");
    CheckTargetName(path, field);
    CheckTargetName(path, extension);
    std::string raw = path.substr(0, zeltra::EXTENSION_FIELD_LENGTH);
    raw.append(zeltra::EXTENSION_FIELD_LENGTH - raw.size(), '\0');
    CheckTargetName(path, raw);

    // The target of an encryption is always recognised as encrypted.
    FUZZ_CHECK(zeltra::IsEncryptedName(zeltra::TargetName(path, "zlt")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path(reinterpret_cast<const char*>(data), size);
    CheckSplitPath(path, PathStyle::Backslash);
    CheckSplitPath(path, PathStyle::Native);
    CheckReplaceAll(path);
    CheckExtensionFields(path);
    return 0;
}
