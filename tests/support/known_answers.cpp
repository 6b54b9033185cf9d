// SPDX-License-Identifier: GPL-3.0-or-later
#include "known_answers.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "key/key_entry.h"

namespace zeltra::test {

std::vector<std::vector<std::string>> KnownAnswers(const std::string& kind)
{
    std::ifstream in(ZELTRA_TEST_DATA_DIR "/known_answers.txt");
    if (!in) {
        throw std::runtime_error("known_answers.txt not found");
    }
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first != kind) {
            continue;
        }
        std::vector<std::string> row;
        for (std::string word; words >> word;) {
            row.push_back(word);
        }
        rows.push_back(row);
    }
    if (rows.empty()) {
        throw std::runtime_error("no known answers of kind " + kind);
    }
    return rows;
}

std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

std::string ToHex(const std::string& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

KeySetting MakeKey(const std::string& letters, const std::string& digits, const std::string& keyText)
{
    return KeySettingFromRotorTexts(letters, digits, keyText == "-" ? "" : keyText);
}

} // namespace zeltra::test
