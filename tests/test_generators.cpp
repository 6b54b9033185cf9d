// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include "key/generators.h"
#include "key/key_entry.h"
#include "key/keystream.h"
#include "known_answers.h"

namespace zeltra {
namespace {

using test::KnownAnswers;

std::array<unsigned char, 6> Letters(const std::string& s)
{
    std::array<unsigned char, 6> codes{};
    std::copy_n(s.begin(), 6, codes.begin());
    return codes;
}

std::array<int, 6> Digits(const std::string& s)
{
    std::array<int, 6> values{};
    for (std::size_t i = 0; i < 6; ++i) {
        values[i] = s[i] - '0';
    }
    return values;
}

bool OnlyKeyTextLetters(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return IsKeyTextLetter(c); });
}

TEST(KeyTextTest, MatchesKnownRotorKeyTexts)
{
    for (const auto& row : KnownAnswers("keytext")) {
        EXPECT_EQ(KeyTextFromRotors(Letters(row[0]), Digits(row[1]), std::stoi(row[2])), row[3])
            << row[0] << " " << row[1] << " " << row[2];
    }
}

TEST(KeyTextTest, MatchesKnownTimeKeyTexts)
{
    for (const auto& row : KnownAnswers("timetext")) {
        EXPECT_EQ(KeyTextFromTime(std::stoi(row[0]), std::stoi(row[1])), row[2]) << row[0];
    }
}

TEST(KeyTextTest, DrawExamples)
{
    struct Draw {
        double x;
        int code;
        bool taken;
    };
    const Draw draws[] = {{0.5, 73, true}, {0.41, 64, false}, {0.67, 90, false}, {0.995, 122, true}};
    for (const Draw& d : draws) {
        EXPECT_EQ(KeyTextCode(d.x), d.code) << d.x;
        EXPECT_EQ(IsKeyTextLetter(KeyTextCode(d.x)), d.taken) << d.x;
    }
}

TEST(KeyTextTest, DeeperTextsExtendShallowerOnes)
{
    const auto letters = Letters("QWERTZ");
    const auto digits = Digits("314159");
    const std::string deepest = KeyTextFromRotors(letters, digits, 128);
    for (const int depth : KEY_DEPTHS) {
        const std::string text = KeyTextFromRotors(letters, digits, depth);
        EXPECT_EQ(text.size(), static_cast<std::size_t>(depth));
        EXPECT_EQ(deepest.compare(0, text.size(), text), 0) << depth;
    }
    EXPECT_EQ(KeyTextFromRotors(letters, digits, 0), "");
}

TEST(KeyTextTest, EveryRotorLetterAndDigitChangesTheSeed)
{
    const double base = RotorSeed(Letters("RAVOLK"), Digits("000000"));
    for (std::size_t i = 0; i < 6; ++i) {
        std::string letters = "RAVOLK";
        letters[i] = static_cast<char>(letters[i] + 1);
        EXPECT_NE(RotorSeed(Letters(letters), Digits("000000")), base) << "letter " << i + 1;
        std::string digits = "000000";
        digits[i] = '1';
        EXPECT_NE(RotorSeed(Letters("RAVOLK"), Digits(digits)), base) << "digit " << i + 1;
    }
}

TEST(KeyTextTest, EveryTimeOfDayGivesOnlyLettersAndNeverCapitalZ)
{
    // Also shows that the drawing ends for every second of the day.
    for (int second = 0; second < 86400; ++second) {
        const std::string text = KeyTextFromTime(second, 128);
        ASSERT_EQ(text.size(), 128u) << second;
        ASSERT_TRUE(OnlyKeyTextLetters(text)) << second;
        ASSERT_EQ(text.find('Z'), std::string::npos) << second;
    }
}

TEST(KeyTextTest, ExtremeRotorCodesStillGiveLetters)
{
    for (const char* letters : {"\0\0\0\0\0\0", "\xFF\xFF\xFF\xFF\xFF\xFF", "RAVOLK"}) {
        for (const char* digits : {"000000", "999999"}) {
            std::array<unsigned char, 6> codes{};
            std::copy_n(letters, 6, codes.begin());
            const std::string text = KeyTextFromRotors(codes, Digits(digits), 128);
            EXPECT_EQ(text.size(), 128u);
            EXPECT_TRUE(OnlyKeyTextLetters(text));
        }
    }
}

TEST(RotorLettersTest, MatchesKnownLetters)
{
    for (const auto& row : KnownAnswers("rotorletters")) {
        EXPECT_EQ(RotorLettersFromTime(std::stoi(row[0])), row[1]) << row[0];
    }
}

TEST(RotorLettersTest, DrawExamples)
{
    EXPECT_EQ(RotorLetterCode(0.905), 90);
    EXPECT_TRUE(IsRotorLetter(RotorLetterCode(0.905)));
    EXPECT_EQ(RotorLetterCode(0.91), 91);
    EXPECT_FALSE(IsRotorLetter(RotorLetterCode(0.91)));
}

TEST(RotorLettersTest, EveryTimeOfDayGivesSixCapitals)
{
    bool sawZ = false;
    for (int second = 0; second < 86400; ++second) {
        const std::string letters = RotorLettersFromTime(second);
        ASSERT_EQ(letters.size(), 6u) << second;
        for (const char c : letters) {
            ASSERT_TRUE(c >= 'A' && c <= 'Z') << second;
            sawZ = sawZ || c == 'Z';
        }
    }
    EXPECT_TRUE(sawZ);
}

// The default rotors with their own key text at every depth, or with none,
// are the setting everybody has; a change of any one part is not.
TEST(WellKnownSettingTest, TheDefaultRotorsWithTheirKeyTextAtAnyDepth)
{
    const KeySetting rotors = KeySettingFromRotorTexts(DEFAULT_ROTOR_LETTERS, DEFAULT_ROTOR_DIGITS, {});
    const auto keyText = [&](int depth) { return RotorKeyText(rotors, depth).value(); };
    const auto with = [](const std::string& letters, const std::string& digits, const std::string& text) {
        return KeySettingFromRotorTexts(letters, digits, text);
    };
    struct Case {
        const char* what;
        KeySetting key;
        bool wellKnown;
    };
    const Case cases[] = {
        {"depth 16", with("RAVOLK", "000000", keyText(16)), true},
        {"depth 32", with("RAVOLK", "000000", keyText(32)), true},
        {"depth 64", with("RAVOLK", "000000", keyText(64)), true},
        {"depth 128", with("RAVOLK", "000000", keyText(128)), true},
        {"no key text", with("RAVOLK", "000000", ""), true},
        {"empty digit boxes read as 0", with("RAVOLK", "", keyText(64)), true},
        {"the setting a new window shows", DefaultKeySetting(), true},
        {"another letter", with("RAVOLQ", "000000", keyText(64)), false},
        {"small letters", with("ravolk", "000000", keyText(64)), false},
        {"another digit", with("RAVOLK", "000001", keyText(64)), false},
        {"a missing letter", with("RAVOL", "000000", keyText(64)), false},
        {"a key text of its own", with("RAVOLK", "000000", "Sommer2026"), false},
        {"the key text cut short", with("RAVOLK", "000000", keyText(64).substr(1)), false},
        {"the key text with one more letter", with("RAVOLK", "000000", keyText(64) + "A"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsWellKnownSetting(c.key), c.wellKnown) << c.what;
    }
}

} // namespace
} // namespace zeltra
