// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>

#include "key/check_value.h"
#include "known_answers.h"

namespace zeltra {
namespace {

using test::KnownAnswers;
using test::MakeKey;

TEST(SchluesselTestTest, MatchesKnownValues)
{
    for (const auto& row : KnownAnswers("check")) {
        EXPECT_EQ(SchluesselTest(MakeKey(row[0], row[1], row[2])), std::stoi(row[3])) << row[0];
    }
}

TEST(SchluesselTestTest, OneCodeMoreInAnyRotorLetterAddsOne)
{
    const CheckValue base = SchluesselTest(MakeKey("RAVOLK", "000000", "abc"));
    for (std::size_t i = 0; i < 6; ++i) {
        std::string letters = "RAVOLK";
        letters[i] = static_cast<char>(letters[i] + 1);
        EXPECT_EQ(SchluesselTest(MakeKey(letters, "000000", "abc")), base + 1) << "rotor " << i + 1;
    }
}

TEST(SchluesselTestTest, RotorDigitsWeighByPosition)
{
    const CheckValue base = SchluesselTest(MakeKey("RAVOLK", "000000", "-"));
    const int weights[6] = {100000, 10000, 1000, 100, 10, 1};
    for (std::size_t i = 0; i < 6; ++i) {
        std::string digits = "000000";
        digits[i] = '3';
        EXPECT_EQ(SchluesselTest(MakeKey("RAVOLK", digits, "-")), base + 3 * weights[i]) << "digit " << i + 1;
    }
}

TEST(SchluesselTestTest, OrderIsNotSeen)
{
    EXPECT_EQ(SchluesselTest(MakeKey("RAVOLK", "000000", "abc")), SchluesselTest(MakeKey("ARVOLK", "000000", "cba")));
}

TEST(SchluesselTestTest, KeyTextCaseCounts)
{
    EXPECT_EQ(SchluesselTest(MakeKey("RAVOLK", "000000", "abc")) - SchluesselTest(MakeKey("RAVOLK", "000000", "ABC")),
              96);
}

TEST(SchluesselTestTest, KeyTextBytesCountUnsigned)
{
    EXPECT_EQ(SchluesselTest(MakeKey("RAVOLK", "000000", "\xFF")) - SchluesselTest(MakeKey("RAVOLK", "000000", "-")),
              255);
}

TEST(SchluesselTestTest, LargestSettingFitsTenDigits)
{
    KeySetting key = MakeKey("\xFF\xFF\xFF\xFF\xFF\xFF", "999999", std::string(MAX_KEY_TEXT_LENGTH, '\xFF'));
    const CheckValue value = SchluesselTest(key);
    EXPECT_EQ(value, 1009357114);
    EXPECT_EQ(FormatCheckValue(value), "1009357114");
}

TEST(SchluesselTestTest, RefusesAnIncompleteSetting)
{
    EXPECT_THROW(SchluesselTest(MakeKey("RAVOL", "000000", "-")), std::invalid_argument);
}

TEST(CheckFieldTest, FormatsTenDigits)
{
    EXPECT_EQ(FormatCheckValue(1000006546), "1000006546");
    EXPECT_EQ(FormatCheckValue(42), "0000000042");
    EXPECT_EQ(FormatCheckValue(0), "0000000000");
    EXPECT_EQ(FormatCheckValue(2147483647), "2147483647");
}

TEST(CheckFieldTest, ParsesOnlyTenDigitsWithinRange)
{
    const std::pair<std::string, std::optional<CheckValue>> cases[] = {
        {"1000006546", 1000006546},
        {"0000000042", 42},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"9999999999", std::nullopt},
        {"100000654", std::nullopt},
        {"10000065466", std::nullopt},
        {"10000a6546", std::nullopt},
        {" 100006546", std::nullopt},
        {"+100006546", std::nullopt},
        {"-100006546", std::nullopt},
        {std::string("100000654\0", 10), std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [field, expected] : cases) {
        EXPECT_EQ(ParseCheckField(field), expected) << "field \"" << field << "\"";
    }
}

} // namespace
} // namespace zeltra
