// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs that the fuzz targets in tests/fuzz found breaking an invariant,
// kept here so that the normal test run guards them.

#include <gtest/gtest.h>

#include <string>

#include "format/zlt_format.h"
#include "key/codepage.h"

namespace zeltra {
namespace {

// Whether UTF-8 text holds a C0 or C1 control character or DEL.
bool HasControlCharacter(const std::string& utf8)
{
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const bool c1 = c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0;
        if (c < 0x20 || c == 0x7F || c1) {
            return true;
        }
    }
    return false;
}

// fuzz_paths: the extension field "\x81\xFC;" named a target whose file name
// held U+0081. The five bytes that Windows-1252 leaves unassigned convert to
// C1 control characters, which must not reach a file name either.
TEST(FuzzRegressionTest, UnassignedCodePageBytesInTheExtensionFieldBecomeUnderscores)
{
    const std::pair<std::string, std::string> cases[] = {
        {"\x81\xFC;", "/home/a/x._ü;"},
        {"\x8Dtx", "/home/a/x._tx"},
        {"t\x8Fx", "/home/a/x.t_x"},
        {"tx\x90", "/home/a/x.tx_"},
        {"\x9D\x9D\x9D", "/home/a/x.___"},
        // Their neighbours are characters of the code page and stay.
        {"\x80\x8E\x9F", "/home/a/x.€ŽŸ"},
    };
    for (const auto& [field, target] : cases) {
        EXPECT_EQ(TargetName("/home/a/x.zlt", field), target);
    }
    EXPECT_EQ(TargetExtension("/home/a/x.zlt", "\x81\xFC;1000006546"), "_\xFC;");
}

TEST(FuzzRegressionTest, NoByteOfTheExtensionFieldPutsAControlCharacterIntoTheTargetName)
{
    for (int byte = 0; byte < 256; ++byte) {
        const std::string field(3, static_cast<char>(byte));
        const std::string name = TargetName("/home/a/x.zlt", field).substr(8);
        EXPECT_FALSE(HasControlCharacter(name)) << "byte " << byte;
        EXPECT_EQ(name.find('/'), std::string::npos) << "byte " << byte;
        // "x." and the field; a field of dots brings its own, which takes
        // the place of the name's.
        EXPECT_EQ(ToAnsi(name).size(), byte == '.' ? 4U : 5U) << "byte " << byte;
    }
}

} // namespace
} // namespace zeltra
