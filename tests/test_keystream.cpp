// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>

#include "key/codepage.h"
#include "key/keystream.h"
#include "known_answers.h"

namespace zeltra {
namespace {

using test::FromHex;
using test::KnownAnswers;
using test::MakeKey;

std::string AsString(const Keystream& ks)
{
    return std::string(reinterpret_cast<const char*>(ks.data()), ks.size());
}

TEST(RecurrenceTest, KnownValuesFromZero)
{
    // Any reordering of the operations or a wider intermediate drifts away
    // from these doubles within a few steps.
    double x = 0.0;
    x = RndNext(x);
    EXPECT_EQ(x, 0.211327);
    x = RndNext(x);
    EXPECT_EQ(x, 0.6537939999998343);
    x = RndNext(x);
    EXPECT_EQ(x, 0.12220099837304588);
}

TEST(RecurrenceTest, FracRoundsTowardNegativeInfinity)
{
    EXPECT_EQ(Frac(3.25), 0.25);
    EXPECT_EQ(Frac(-0.25), 0.75);
    EXPECT_EQ(Frac(2.0), 0.0);
}

TEST(KeyGenTest, MatchesKnownKeystreams)
{
    for (const auto& row : KnownAnswers("keystream")) {
        SCOPED_TRACE(row[0] + " " + row[1]);
        const std::string ks = AsString(KeyGen(MakeKey(row[0], "000000", row[1])));
        EXPECT_EQ(ks.substr(0, 32), FromHex(row[2]));
        EXPECT_EQ(ks.substr(BLOCK_SIZE - 32), FromHex(row[3]));
        const long sum =
            std::accumulate(ks.begin(), ks.end(), 0L, [](long a, char c) { return a + static_cast<unsigned char>(c); });
        EXPECT_EQ(sum, std::stol(row[4]));
    }
}

TEST(KeyGenTest, RawKeystreamNeverHoldsByte255)
{
    const Keystream ks = KeyGen(MakeKey("RAVOLK", "000000", "-"));
    for (const unsigned char b : ks) {
        ASSERT_LT(b, 255);
    }
}

TEST(KeyGenTest, KeyTextIsCaseBlind)
{
    EXPECT_EQ(KeyGen(MakeKey("RAVOLK", "000000", "geheimwort")), KeyGen(MakeKey("RAVOLK", "000000", "GEHEIMWORT")));
    EXPECT_EQ(KeyGen(MakeKey("RAVOLK", "000000", ToAnsi("grün"))), KeyGen(MakeKey("RAVOLK", "000000", ToAnsi("GRÜN"))));
}

TEST(KeyGenTest, RotorDigitsDoNotEnter)
{
    EXPECT_EQ(KeyGen(MakeKey("RAVOLK", "000000", "x")), KeyGen(MakeKey("RAVOLK", "987654", "x")));
}

TEST(KeyGenTest, EachRotorLetterChangesTheKeystream)
{
    const Keystream base = KeyGen(MakeKey("RAVOLK", "000000", "-"));
    for (std::size_t i = 0; i < 6; ++i) {
        std::string letters = "RAVOLK";
        letters[i] = static_cast<char>(letters[i] + 1);
        EXPECT_NE(KeyGen(MakeKey(letters, "000000", "-")), base) << "rotor " << i + 1;
    }
}

TEST(KeyGenTest, RotorCodeZeroSeedsZero)
{
    KeySetting key = MakeKey("RAVOLK", "000000", "-");
    key.walze[2] = std::string(1, '\0');
    const Keystream ks = KeyGen(key);
    // Seed 0: the first step gives 0.211327, so the first byte is Int(0.211327 * 255).
    EXPECT_EQ(ks[0], 53);
}

TEST(KeyGenTest, OnlyTheFirst16384KeyCharactersTakePart)
{
    std::string longKey(BLOCK_SIZE, 'A');
    KeySetting a = MakeKey("RAVOLK", "000000", longKey + "BCDEF");
    KeySetting b = MakeKey("RAVOLK", "000000", longKey + "XYZ");
    EXPECT_EQ(KeyGen(a), KeyGen(b));
}

TEST(KeyGenTest, RefusesAnIncompleteSetting)
{
    KeySetting missing = MakeKey("RAVOL", "000000", "x");
    EXPECT_EQ(CheckKeySetting(missing), KeySettingError::MissingRotorLetter);
    EXPECT_THROW(KeyGen(missing), std::invalid_argument);

    KeySetting tooLong = MakeKey("RAVOLK", "000000", std::string(MAX_KEY_TEXT_LENGTH + 1, 'a'));
    EXPECT_EQ(CheckKeySetting(tooLong), KeySettingError::KeyTextTooLong);
    EXPECT_THROW(KeyGen(tooLong), std::invalid_argument);

    KeySetting longest = MakeKey("RAVOLK", "000000", std::string(MAX_KEY_TEXT_LENGTH, 'a'));
    EXPECT_EQ(CheckKeySetting(longest), KeySettingError::None);
}

TEST(XorTextTest, CombinesWithTheUpperCasedKeyCyclically)
{
    // Key "ab" acts as "AB": 0x41, 0x42.
    const std::string text("\x00\x01\x02\x03\x04", 5);
    EXPECT_EQ(XorText(text, "ab"), std::string("\x41\x43\x43\x41\x45", 5));
}

TEST(XorTextTest, EmptyTextAndInvolution)
{
    EXPECT_EQ(XorText("", "key"), "");
    const std::string text = "Beliebiger Text mit \xFC und \0 Null";
    EXPECT_EQ(XorText(XorText(text, "Schl\xFC"), "Schl\xFC"), text);
    EXPECT_THROW(XorText("abc", ""), std::invalid_argument);
}

TEST(RotorDigitValueTest, LeadingDigitOrZero)
{
    const std::pair<const char*, int> cases[] = {{"0", 0}, {"7", 7}, {"9", 9}, {"", 0}, {"a", 0},
                                                 {" ", 0}, {"-", 0}, {".", 0}, {"+", 0}};
    for (const auto& [field, value] : cases) {
        EXPECT_EQ(RotorDigitValue(field), value) << "field \"" << field << "\"";
    }
}

TEST(UpperKeystreamTest, ActsAsTheBlockTransformSees)
{
    Keystream ks{};
    ks[0] = 'a';
    ks[1] = 'z';
    ks[2] = 0xE9;
    ks[3] = 'A';
    const Keystream upper = UpperKeystream(ks);
    EXPECT_EQ(upper[0], 'A');
    EXPECT_EQ(upper[1], 'Z');
    EXPECT_EQ(upper[2], 0xC9);
    EXPECT_EQ(upper[3], 'A');
}

} // namespace
} // namespace zeltra
