/*
 * Tests the conversion between UTF-8 and the single-byte Cyrillic code page cp1251, plus its
 * uppercasing and trim. Byte values are checked directly wherever the code page fixes them.
 */
#include "core/cp1251.h"

#include <gtest/gtest.h>

namespace kelvora {

TEST(Cp1251, WholeAlphabetRoundTripsWithYo) {
    const std::string upperUtf8 = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
    const std::string lowerUtf8 = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
    std::string up = cp1251::fromUtf8(upperUtf8), low = cp1251::fromUtf8(lowerUtf8);
    ASSERT_EQ(up.size(), 33u);
    // Ё and ё lie outside the contiguous А–я block, so the seventh letter of each alphabet is
    // checked by its byte.
    EXPECT_EQ(static_cast<unsigned char>(up[6]), 0xA8);   // Ё
    EXPECT_EQ(static_cast<unsigned char>(low[6]), 0xB8);  // ё
    EXPECT_EQ(static_cast<unsigned char>(up[0]), 0xC0);
    EXPECT_EQ(static_cast<unsigned char>(low[32]), 0xFF);
    EXPECT_EQ(cp1251::toUtf8(up), upperUtf8);
    EXPECT_EQ(cp1251::toUtf8(low), lowerUtf8);
    EXPECT_EQ(cp1251::upper(low), up);
}

TEST(Cp1251, EveryAssignedByteRoundTrips) {
    // 0x98 is the one byte cp1251 leaves unassigned, so it has no UTF-8 form to round-trip
    // through.
    for (int b = 1; b < 256; ++b) {
        if (b == 0x98) continue;
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(cp1251::fromUtf8(cp1251::toUtf8(one)), one) << b;
    }
}

TEST(Cp1251, UpperLeavesNonLettersAndKeepsLength) {
    EXPECT_EQ(cp1251::upper(std::string("abc xyz 09.\t\x97")), std::string("ABC XYZ 09.\t\x97"));
    EXPECT_EQ(cp1251::upper(cp1251::fromUtf8("ёжик, Ёлка і ї")), cp1251::fromUtf8("ЁЖИК, ЁЛКА І Ї"));
}

// A character with no cp1251 byte and broken UTF-8 each become a single '?'. The em dash maps to
// its own byte.
TEST(Cp1251, UnmappableAndMalformedBecomeQuestionMarks) {
    EXPECT_EQ(cp1251::fromUtf8("a\xE4\xB8\xAD" "b"), "a?b");  // a CJK letter
    EXPECT_EQ(cp1251::fromUtf8("x\xC3"), "x?");                // truncated sequence
    EXPECT_EQ(cp1251::fromUtf8("\xE2\x80\x94"), "\x97");       // em dash
}

TEST(Cp1251, TrimRemovesBlanksAndControls) {
    EXPECT_EQ(cp1251::trim(" \t\r\nГл. \x01"), "Гл.");
    EXPECT_EQ(cp1251::trim("   "), "");
}

}  // namespace kelvora
