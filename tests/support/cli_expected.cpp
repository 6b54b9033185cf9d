// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_expected.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "format/zlt_format.h"
#include "key/check_value.h"
#include "key/generators.h"
#include "key/keystream.h"
#include "temp_dir.h"

namespace zeltra::test {

// The name "-" means standard input and gets its own wording about data. Any other name is set in
// German quotation marks. Both end in one newline, as the program writes them.
std::string WrongKey(const std::string& name)
{
    const std::string what =
        name == "-" ? "Die Standardeingabe wurde nicht entschlüsselt: Die Schlüsseleinstellung passt nicht zu diesen "
                      "Daten."
                    : "„" + name + "“ wurde nicht entschlüsselt: Die Schlüsseleinstellung passt nicht zu dieser Datei.";
    return "zeltra-cli: " + what + " Prüfen Sie Walzenstellung, Walzennummern, Schlüsseltiefe und Schlüssel.\n";
}

// This must match standard error's first line exactly. TakeDefaultWarning removes it together with
// a following "\n" or "\r\n".
const std::string DEFAULT_SETTING_WARNING =
    "zeltra-cli: Warnung: Verschlüsselt wird mit der bekannten Vorgabe (Walzenstellung RAVOLK, Walzennummern "
    "000000); jeder mit Zeltra kann das Ergebnis entschlüsseln. Geben Sie mit -w und -n oder mit -E eine eigene "
    "Schlüsseleinstellung an.";

KeySetting KeyFor(const std::array<unsigned char, 6>& letters, const std::array<int, 6>& digits,
                  const std::string& keyText)
{
    // Each digit adds its decimal text, so six zeros give "000000". A digit above 9 would add two
    // characters.
    std::string digitText;
    for (const int digit : digits) {
        digitText += std::to_string(digit);
    }
    return KeySettingFromRotorTexts(std::string(letters.begin(), letters.end()), digitText, keyText);
}

KeySetting DefaultKey()
{
    return KeyFor(RAVOLK, ZEROS, KeyTextFromRotors(RAVOLK, ZEROS, 64));
}

std::string ExpectedZlt(const std::string& sourcePath, const std::string& plain, const KeySetting& key)
{
    // The expected file is the source path's extension field, then the check value, then the plain
    // text XORed with the upper keystream. Byte j uses upper[j % BLOCK_SIZE], so byte BLOCK_SIZE
    // reuses upper[0].
    const Keystream upper = UpperKeystream(KeyGen(key));
    std::string payload = plain;
    for (std::size_t j = 0; j < payload.size(); ++j) {
        payload[j] = static_cast<char>(payload[j] ^ upper[j % BLOCK_SIZE]);
    }
    return ExtensionField(sourcePath) + FormatCheckValue(SchluesselTest(key)) + payload;
}

void WriteZlt(const std::string& path, const std::string& sourceName, const std::string& plain, const KeySetting& key)
{
    WriteFile(path, ExpectedZlt(sourceName, plain, key));
}

void MakeSparseFile(const std::string& path, off_t size)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + path);
    }
    // ftruncate extends the empty file to size without writing data. The descriptor is closed
    // before the assertion so that a failure does not leak it.
    const int result = ftruncate(fd, size);
    close(fd);
    ASSERT_EQ(result, 0);
}

// a is taken by value, so the caller's vector stays as it was.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// One trailing newline is ignored: "a\nb\n" gives "b", "a\n\n" gives "", and text without a
// newline comes back whole.
std::string LastLine(std::string text)
{
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    const std::size_t start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

} // namespace zeltra::test
