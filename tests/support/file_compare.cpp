// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_compare.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>
#include <vector>

namespace zeltra::test {
namespace {

constexpr std::size_t CHUNK = std::size_t{1} << 20;

// The size of the file at path, or a description of why there is none.
bool SizeOf(const std::string& path, std::uintmax_t& size, std::string& problem)
{
    std::error_code error;
    size = std::filesystem::file_size(path, error);
    if (error) {
        problem = path + ": " + error.message();
        return false;
    }
    return true;
}

// Compares the file at path chunk by chunk with what next supplies for the
// same offset and length.
std::string CompareChunks(const std::string& path, std::uintmax_t size,
                          const std::function<bool(std::uintmax_t, std::size_t, std::vector<char>&)>& next)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> mine(CHUNK);
    std::vector<char> theirs(CHUNK);
    for (std::uintmax_t offset = 0; offset < size; offset += CHUNK) {
        const auto length = static_cast<std::size_t>(std::min<std::uintmax_t>(CHUNK, size - offset));
        if (!in.read(mine.data(), static_cast<std::streamsize>(length))) {
            return path + ": cannot read at byte " + std::to_string(offset);
        }
        if (!next(offset, length, theirs)) {
            return "the other side cannot be read at byte " + std::to_string(offset);
        }
        const auto differ =
            std::mismatch(mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(length), theirs.begin());
        if (differ.first != mine.begin() + static_cast<std::ptrdiff_t>(length)) {
            return "first difference at byte " + std::to_string(offset + (differ.first - mine.begin()));
        }
    }
    return {};
}

std::string SizesDiffer(std::uintmax_t a, std::uintmax_t b)
{
    return "sizes differ: " + std::to_string(a) + " and " + std::to_string(b) + " bytes";
}

} // namespace

std::string DifferenceOfFiles(const std::string& a, const std::string& b)
{
    std::uintmax_t sizeA = 0;
    std::uintmax_t sizeB = 0;
    std::string problem;
    if (!SizeOf(a, sizeA, problem) || !SizeOf(b, sizeB, problem)) {
        return problem;
    }
    if (sizeA != sizeB) {
        return SizesDiffer(sizeA, sizeB);
    }
    std::ifstream other(b, std::ios::binary);
    return CompareChunks(a, sizeA, [&](std::uintmax_t, std::size_t length, std::vector<char>& chunk) {
        return static_cast<bool>(other.read(chunk.data(), static_cast<std::streamsize>(length)));
    });
}

std::string DifferenceFromBytes(const std::string& path, const std::string& bytes)
{
    std::uintmax_t size = 0;
    std::string problem;
    if (!SizeOf(path, size, problem)) {
        return problem;
    }
    if (size != bytes.size()) {
        return SizesDiffer(size, bytes.size());
    }
    return CompareChunks(path, size, [&](std::uintmax_t offset, std::size_t length, std::vector<char>& chunk) {
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), length, chunk.begin());
        return true;
    });
}

} // namespace zeltra::test
