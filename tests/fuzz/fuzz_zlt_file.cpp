// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as an encrypted file: the target naming from its first
// bytes, the header check and the transform, with what must hold for the
// files afterwards.

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "format/zlt_format.h"
#include "fuzz_support.h"
#include "key/check_value.h"
#include "key/codepage.h"
#include "path_helpers.h"
#include "transform/file_transform.h"

namespace {

namespace fs = std::filesystem;
using zeltra::TransformError;

// A folder of this process, in memory when the system offers one; removed
// when the process ends normally.
class Workspace {
public:
    Workspace()
    {
        const fs::path shm = "/dev/shm";
        std::error_code ec;
        const fs::path base = fs::is_directory(shm, ec) ? shm : fs::temp_directory_path();
        std::string pattern = (base / "zeltra-fuzz-XXXXXX").string();
        FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
        folder_ = pattern;
    }
    ~Workspace()
    {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    std::string operator/(const std::string& name) const { return (folder_ / name).string(); }

    // Names of the entries, sorted.
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path folder_;
};

Workspace& Space()
{
    static Workspace space;
    return space;
}

const zeltra::KeySetting& Key()
{
    static const zeltra::KeySetting key = zeltra::fuzz::DefaultKey();
    return key;
}

const zeltra::Keystream& Stream()
{
    static const zeltra::Keystream stream = zeltra::KeyGen(Key());
    return stream;
}

void Write(const std::string& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr);
    FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    FUZZ_CHECK(std::fclose(f) == 0);
}

std::optional<std::string> Read(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes.append(buffer, got);
    }
    std::fclose(f);
    return bytes;
}

// Names the encrypted file may have; all end in "zlt". Picked by the input's
// length, so that the bytes themselves stay those of the file.
std::string SourceName(std::size_t size)
{
    static const char* const kNames[] = {"brief.zlt", "mein.ordner.zlt", ".zlt", "ohnepunktzlt"};
    return kNames[size % 4];
}

// The check field as the format defines it: ten ASCII digits whose value fits
// a signed 32-bit integer.
std::optional<zeltra::CheckValue> StoredCheck(const std::string& file)
{
    if (file.size() < zeltra::HEADER_LENGTH) {
        return std::nullopt;
    }
    const std::string field = file.substr(zeltra::EXTENSION_FIELD_LENGTH, zeltra::CHECK_FIELD_LENGTH);
    if (!std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const long long value = std::stoll(field);
    if (value > 0x7FFFFFFF) {
        return std::nullopt;
    }
    return static_cast<zeltra::CheckValue>(value);
}

// The payload combined with the upper-cased keystream, byte by byte.
std::string Decrypted(const std::string& file)
{
    std::string plain = file.substr(zeltra::HEADER_LENGTH);
    for (std::size_t j = 0; j < plain.size(); ++j) {
        plain[j] = static_cast<char>(plain[j] ^ zeltra::AnsiUpper(Stream()[j % zeltra::BLOCK_SIZE]));
    }
    return plain;
}

// One encrypted file in the workspace, with the target its first bytes name
// and, for some inputs, an older file under that target name.
struct Case {
    std::string bytes;
    std::string source;
    std::string target;
    std::optional<std::string> oldTarget;

    bool targetIsSource() const { return target == source; }

    std::vector<std::string> Expected(bool withTarget) const
    {
        std::vector<std::string> names = {fs::path(source).filename().string()};
        if (withTarget && !targetIsSource()) {
            names.push_back(fs::path(target).filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// After a refused or dropped transform: the source as it was, the target as
// it was (or still missing), no temporary file.
void CheckUntouched(const Case& c)
{
    FUZZ_CHECK(Read(c.source) == c.bytes);
    if (!c.targetIsSource()) {
        FUZZ_CHECK(Read(c.target) == c.oldTarget);
    }
    FUZZ_CHECK(Space().Listing() == c.Expected(c.oldTarget.has_value()));
}

// After a completed transform: the source as it was, the target holds the
// decrypted payload, 13 bytes shorter than the source; no temporary file.
void CheckDone(const Case& c)
{
    FUZZ_CHECK(Read(c.source) == c.bytes);
    const std::optional<std::string> target = Read(c.target);
    FUZZ_CHECK(target.has_value());
    FUZZ_CHECK(target->size() == c.bytes.size() - zeltra::HEADER_LENGTH);
    FUZZ_CHECK(*target == Decrypted(c.bytes));
    FUZZ_CHECK(Space().Listing() == c.Expected(true));
}

// What Begin must answer for the file, given the check value of the key.
TransformError ExpectedBegin(const Case& c, zeltra::CheckValue check)
{
    if (c.targetIsSource()) {
        return TransformError::SameFile;
    }
    const std::optional<zeltra::CheckValue> stored = StoredCheck(c.bytes);
    if (!stored) {
        return TransformError::NotZltFile;
    }
    return *stored == check ? TransformError::None : TransformError::WrongKey;
}

// Begin with the check value; when it is ready, first drop it, then begin
// once more and run it with the default keystream.
void Transform(const Case& c, zeltra::CheckValue check)
{
    zeltra::FileTransform transform;
    const TransformError expected = ExpectedBegin(c, check);
    const zeltra::TransformStatus begun = transform.Begin(c.source, c.target, check);
    FUZZ_CHECK(begun.error == expected);
    if (!begun.ok()) {
        CheckUntouched(c);
        return;
    }
    FUZZ_CHECK(transform.direction() == zeltra::Direction::Decrypt);
    FUZZ_CHECK(transform.payloadLength() == c.bytes.size() - zeltra::HEADER_LENGTH);
    transform.Abort();
    CheckUntouched(c);

    FUZZ_CHECK(transform.Begin(c.source, c.target, check).ok());
    FUZZ_CHECK(transform.Run(Stream()).ok());
    CheckDone(c);
    if (c.oldTarget) {
        Write(c.target, *c.oldTarget);
    } else {
        fs::remove(c.target);
    }
}

Case Prepare(const std::string& bytes)
{
    Case c;
    c.bytes = bytes;
    c.source = Space() / SourceName(bytes.size());
    Write(c.source, bytes);

    const std::string extension = zeltra::TargetExtension(c.source, bytes.substr(0, zeltra::EXTENSION_FIELD_LENGTH));
    FUZZ_CHECK(extension.size() == zeltra::EXTENSION_FIELD_LENGTH);
    c.target = zeltra::TargetName(c.source, extension);
    FUZZ_CHECK(zeltra::DerivedTarget(c.source) == c.target);
    FUZZ_CHECK(zeltra::FolderOf(c.target, zeltra::PathStyle::Native) ==
               zeltra::FolderOf(c.source, zeltra::PathStyle::Native));

    if (!c.targetIsSource() && bytes.size() % 8 >= 4) {
        c.oldTarget = "older file under the target name";
        Write(c.target, *c.oldTarget);
    }
    return c;
}

void Clear(const Case& c)
{
    fs::remove(c.source);
    fs::remove(c.target);
    FUZZ_CHECK(Space().Listing().empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Case c = Prepare(std::string(reinterpret_cast<const char*>(data), size));

    if (c.bytes.size() >= zeltra::HEADER_LENGTH) {
        const std::string field = c.bytes.substr(zeltra::EXTENSION_FIELD_LENGTH, zeltra::CHECK_FIELD_LENGTH);
        FUZZ_CHECK(zeltra::ParseCheckField(field) == StoredCheck(c.bytes));
    }

    const zeltra::CheckValue keyCheck = zeltra::SchluesselTest(Key());
    Transform(c, keyCheck);
    // A check field that parses opens the way to the payload with any key.
    if (const std::optional<zeltra::CheckValue> stored = StoredCheck(c.bytes); stored && *stored != keyCheck) {
        Transform(c, *stored);
    }
    Clear(c);
    return 0;
}
