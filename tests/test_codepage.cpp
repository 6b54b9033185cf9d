// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "key/codepage.h"
#include "key_text.h"

namespace zeltra {
namespace {

struct ConversionCase {
    const char* utf8;
    std::string ansi;
};

class ToAnsiTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ToAnsiTest, ConvertsToWindows1252)
{
    EXPECT_EQ(ToAnsi(GetParam().utf8), GetParam().ansi);
}

INSTANTIATE_TEST_SUITE_P(Table, ToAnsiTest,
                         ::testing::Values(ConversionCase{"RAVOLK", "RAVOLK"}, ConversionCase{"", ""},
                                           ConversionCase{"Schlüssel", "Schl\xFCssel"},
                                           ConversionCase{"ÄÖÜß", "\xC4\xD6\xDC\xDF"}, ConversionCase{"€", "\x80"},
                                           ConversionCase{"Š", "\x8A"}, ConversionCase{"ÿ", "\xFF"},
                                           ConversionCase{"Ÿ", "\x9F"}, ConversionCase{"„x“", "\x84x\x93"},
                                           // Outside the code page: one "?" per character.
                                           ConversionCase{"Ω", "?"}, ConversionCase{"a😀b", "a?b"},
                                           ConversionCase{"日本", "??"},
                                           // Malformed UTF-8: one "?" per bad byte.
                                           ConversionCase{"a\xFF"
                                                          "b",
                                                          "a?b"},
                                           ConversionCase{"\xC3", "?"}, ConversionCase{"\xC0\xAF", "??"},
                                           ConversionCase{"\xED\xA0\x80", "???"}));

TEST(CodePageTest, KeepsNulBytes)
{
    const std::string withNul("a\0b", 3);
    EXPECT_EQ(ToAnsi(withNul), withNul);
    EXPECT_EQ(FromAnsi(withNul), withNul);
}

TEST(CodePageTest, EveryByteRoundTrips)
{
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(ToAnsi(FromAnsi(one)), one) << "byte " << b;
    }
}

TEST(CodePageTest, FromAnsiGivesUtf8)
{
    EXPECT_EQ(FromAnsi("Schl\xFCssel"), "Schlüssel");
    EXPECT_EQ(FromAnsi("\x80"), "€");
}

TEST(CodePageTest, Utf8LengthCountsCharactersOfWellFormedText)
{
    const std::pair<const char*, std::optional<std::size_t>> cases[] = {
        {"", 0},
        {"RAVOLK", 6},
        {"äöüÄÖÜ", 6},
        {"€😀x", 3},
        {"\xEF\xBF\xBD", 1},
        {"\xC4", std::nullopt},
        {"a\xFF"
         "b",
         std::nullopt},
        {"\xC0\xAF", std::nullopt},
        {"\xED\xA0\x80", std::nullopt},
        {"\xF4\x90\x80\x80", std::nullopt},
    };
    for (const auto& [text, length] : cases) {
        EXPECT_EQ(Utf8Length(text), length) << text;
    }
}

// Every text that ToAnsi would change by a "?" of its own has a first
// offending character; every other text has none, and then ToAnsi and
// FromAnsi give it back unchanged.
TEST(CodePageTest, FirstOutsideCodePageFindsWhatToAnsiWouldLose)
{
    const std::pair<const char*, std::optional<char32_t>> cases[] = {
        {"", std::nullopt},
        {"RAVOLK", std::nullopt},
        {"Schlüssel €„“ ÿŸ?", std::nullopt},
        {"\u0081\u008D", std::nullopt}, // the bytes 0x81 and 0x8D as characters
        {"ключ", U'к'},
        {"abcΩd€", U'Ω'},
        {"a😀b", U'😀'},
        {"x\u0085", U'\u0085'}, // a C1 control the code page lacks
        {"a\xFF"
         "b",
         U'\uFFFD'},
        {"\xC3", U'\uFFFD'},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(FirstOutsideCodePage(text), expected) << text;
        if (!expected) {
            EXPECT_EQ(FromAnsi(ToAnsi(text)), text) << text;
        }
    }
}

TEST(CodePageTest, Utf8OfEncodesEveryPlane)
{
    EXPECT_EQ(Utf8Of(U'A'), "A");
    EXPECT_EQ(Utf8Of(U'ü'), "ü");
    EXPECT_EQ(Utf8Of(U'к'), "к");
    EXPECT_EQ(Utf8Of(U'€'), "€");
    EXPECT_EQ(Utf8Of(U'😀'), "😀");
}

// 'ключ' and 'тест' both became "????" and decrypted each other's files;
// "Ж" and "Я" were the same rotor letter. Masked rotor letters stay masked:
// the message names no character then.
TEST(KeyTextTest, RefusalNamesTheFirstCharacterOutsideTheCodePage)
{
    EXPECT_EQ(KeyTextRefusal("Schlüssel €"), std::nullopt);
    EXPECT_EQ(KeyTextRefusal(""), std::nullopt);
    EXPECT_EQ(RotorLettersRefusal("ÄÖÜ€ŠŸ"), std::nullopt);
    const auto rotors = [](const std::string& text) { return RotorLettersRefusal(text); };
    const auto masked = [](const std::string& text) { return RotorLettersRefusal(text, true); };
    const struct {
        std::function<std::optional<std::string>(const std::string&)> refusal;
        const char* text;
        const char* part;
    } cases[] = {
        {KeyTextRefusal, "ключ", "Der Schlüssel enthält das Zeichen „к“ (U+043A),"},
        {KeyTextRefusal, "тест", "das Zeichen „т“ (U+0442)"},
        {KeyTextRefusal, "Mein 😀", "das Zeichen „😀“ (U+1F600)"},
        // Controls and direction marks by their number only.
        {KeyTextRefusal, "a\u009B31m", "das Zeichen U+009B,"},
        {KeyTextRefusal, "a\u202Eb", "das Zeichen U+202E,"},
        {KeyTextRefusal, "a\xFF", "das Zeichen U+FFFD,"},
        {rotors, "ЖBCDEF", "Die Walzenstellung enthält das Zeichen „Ж“ (U+0416),"},
        {rotors, "ЯBCDEF", "das Zeichen „Я“ (U+042F),"},
        {rotors, "ABC\u202EEF", "das Zeichen U+202E,"},
        {masked, "ЖBCDEF", "Die Walzenstellung enthält ein Zeichen,"},
    };
    for (const auto& c : cases) {
        const auto refusal = c.refusal(c.text);
        ASSERT_TRUE(refusal) << c.text;
        EXPECT_NE(refusal->find(c.part), std::string::npos) << *refusal;
        EXPECT_NE(refusal->find("Windows-1252"), std::string::npos) << *refusal;
    }
    EXPECT_EQ(RotorLettersRefusal("ЖBCDEF", true)->find("Ж"), std::string::npos);
}

struct UpperCase {
    unsigned char in;
    unsigned char out;
};

class AnsiUpperTest : public ::testing::TestWithParam<UpperCase> {};

TEST_P(AnsiUpperTest, MapsOneByte)
{
    EXPECT_EQ(AnsiUpper(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Table, AnsiUpperTest,
                         ::testing::Values(UpperCase{'a', 'A'}, UpperCase{'z', 'Z'}, UpperCase{'A', 'A'},
                                           UpperCase{'0', '0'}, UpperCase{'{', '{'}, UpperCase{'`', '`'},
                                           UpperCase{0xE0, 0xC0}, UpperCase{0xFE, 0xDE}, UpperCase{0xF7, 0xF7},
                                           UpperCase{0xFC, 0xDC}, UpperCase{0xDF, 0xDF}, UpperCase{0x9A, 0x8A},
                                           UpperCase{0x9C, 0x8C}, UpperCase{0x9E, 0x8E}, UpperCase{0xFF, 0x9F},
                                           UpperCase{0x00, 0x00}, UpperCase{0x80, 0x80}, UpperCase{0xB5, 0xB5}));

TEST(AnsiUpperTest, UpperCasesWholeText)
{
    EXPECT_EQ(AnsiUpper(std::string("ravolk\xE4\xF7")), "RAVOLK\xC4\xF7");
}

} // namespace
} // namespace zeltra
