// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpora of the fuzz targets into the folder given as the
// only argument: zlt/ holds encrypted files made by the core's own transform,
// paths/ and text/ hold paths and texts.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "status/transform_error.h"
#include "transform/file_transform.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Letters and blanks for even lengths, pseudo-random bytes for odd ones.
std::string Payload(std::size_t length)
{
    std::string bytes(length, ' ');
    std::mt19937 engine(static_cast<unsigned>(length));
    const std::string letters = "Sehr geehrte Damen und Herren, anbei die Unterlagen. ";
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = length % 2 == 0 ? letters[i % letters.size()] : static_cast<char>(engine() & 0xFF);
    }
    return bytes;
}

zeltra::KeySetting OtherKey()
{
    return zeltra::KeySettingFromRotorTexts("QWERTZ", "314159", "geheim");
}

// Encrypts a payload under a source name with the core's transform and
// returns the encrypted file.
std::string Encrypt(const fs::path& work, const std::string& sourceName, const std::string& payload,
                    const zeltra::KeySetting& key)
{
    const fs::path source = work / sourceName;
    const fs::path target = work / "out.zlt";
    Write(source, payload);
    const zeltra::TransformStatus status = zeltra::TransformFile(source.string(), target.string(), key);
    if (!status.ok()) {
        throw std::runtime_error("cannot encrypt " + source.string() + " into " + target.string() + ": error " +
                                 std::to_string(static_cast<int>(status.error)));
    }
    std::string file = Read(target);
    fs::remove(source);
    fs::remove(target);
    return file;
}

std::vector<std::string> ZltSeeds(const fs::path& work)
{
    const zeltra::KeySetting key = zeltra::fuzz::DefaultKey();
    std::vector<std::string> seeds;
    const std::pair<const char*, std::size_t> files[] = {
        {"brief.txt", 0},  {"brief.txt", 1},     {"bild.jpeg", 100},       {"liesmich", 1000},  {"a", 13},
        {"Grüße.äöü", 77}, {"brief.ZLT", 16383}, {"archiv.tar.gz", 16384}, {"notiz.md", 16385}, {"x", 2},
    };
    for (const auto& [name, length] : files) {
        seeds.push_back(Encrypt(work, name, Payload(length), key));
    }
    // Another key setting: refused with the default key.
    seeds.push_back(Encrypt(work, "brief.txt", Payload(500), OtherKey()));

    // Copies of a real file with a broken header: too short, check fields
    // that are no check value, extension fields that would lead out of the
    // folder or back to the source. The fuzz target names a file of 52 bytes
    // brief.zlt, so the extension field "zlt" names the source itself.
    const std::string real = Encrypt(work, "brief.txt", Payload(39), key);
    const auto withField = [&real](std::size_t offset, const std::string& bytes) {
        return real.substr(0, offset) + bytes + real.substr(offset + bytes.size());
    };
    seeds.push_back(real.substr(0, 12));
    seeds.push_back(real.substr(0, 3));
    seeds.push_back(withField(3, "10000abc00"));
    seeds.push_back(withField(3, " 100000000"));
    seeds.push_back(withField(3, "9999999999"));
    seeds.push_back(withField(3, "2147483647"));
    seeds.push_back(withField(3, "-000000001"));
    seeds.push_back(withField(0, "../"));
    seeds.push_back(withField(0, std::string("\0\0\0", 3)));
    seeds.push_back(withField(0, "zlt"));
    return seeds;
}

const std::vector<std::string> kPathSeeds = {
    "/home/a/mein.ordner/brief.txt",
    "archiv.tar.gz",
    "liesmich",
    ".profile",
    "/home/a/.config.bak",
    "/home/a/brief.zlt",
    "/home/a/Grüße.zlt",
    "/home/a/ende.",
    "/",
    ".",
    "..",
    "/home/a/",
    "C:\\Daten\\brief.txt",
    "C:",
    "C:b.txt",
    "C:\\a\\",
    "\\\\server\\freigabe\\datei.txt",
    "\\\\server",
    "a/b\\c.d",
    "\"C:\\Programme\\Zeltra\\brief.zlt\"",
    "aaa\"\"b",
    std::string("/tmp/a\0b.zlt", 12),
    "/tmp/x.\xFC\x81\x9D",
};

const std::vector<std::string> kTextSeeds = {
    "RAVOLK",
    "Grüße aus Köln",
    "€ 100 – „Zitat“ ‰ Œuvre Šťastný",
    "ÿ Ÿ š Š œ Œ ž Ž à À ÷ ×",
    "日本語 and emoji \xF0\x9F\x94\x92",
    "Gr\xFC\xDF"
    "e in Windows-1252 \x80\x81\x8D\x8F\x90\x9D\xFF",
    "\xC0\xAF overlong, \xED\xA0\x80 surrogate, \xF4\x90\x80\x80 too large, \xE2\x82 cut",
    std::string("a\0b\0c", 5),
    "KwGtbAXhLpYdNnQeFrUsMjTcVoWiBkHgJlEaPmDfSqRuXvYwZ",
};

std::string AllBytes()
{
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        bytes += static_cast<char>(b);
    }
    return bytes;
}

void WriteCorpus(const fs::path& folder, const std::vector<std::string>& seeds)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "seed-%03zu", i);
        Write(folder / name, seeds[i]);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    try {
        const fs::path out = argv[1];
        const fs::path work = out / "work";
        fs::create_directories(work);
        WriteCorpus(out / "zlt", ZltSeeds(work));
        fs::remove_all(work);
        WriteCorpus(out / "paths", kPathSeeds);
        std::vector<std::string> text = kTextSeeds;
        text.push_back(AllBytes());
        WriteCorpus(out / "text", text);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
