#include "platform/Unicode.h"

#include <gtest/gtest.h>

using namespace quillon::platform;

TEST(Unicode, comparesWithoutRegardToCase) {
    EXPECT_TRUE(equalsIgnoreCase("Microsoft Word", "MICROSOFT WORD"));
    EXPECT_TRUE(equalsIgnoreCase("Äpfel und Öl", "äPFEL UND öL"));
    EXPECT_TRUE(equalsIgnoreCase("Привет", "ПРИВЕТ"));
    EXPECT_FALSE(equalsIgnoreCase("abc", "abcd"));
    EXPECT_LT(compareIgnoreCase("alpha", "Zeta"), 0);
    EXPECT_GT(compareIgnoreCase("zeta", "Alpha"), 0);
}

TEST(Unicode, findsPiecesAndReportsByteOffsets) {
    EXPECT_EQ(findIgnoreCase("Hello World", "WORLD"), 6u);
    EXPECT_EQ(findIgnoreCase("Hello", ""), 0u);
    EXPECT_EQ(findIgnoreCase("Hello", "xyz"), std::string_view::npos);
    // "Ä" takes two bytes, so "BC" starts at byte 3.
    EXPECT_EQ(findIgnoreCase("äbc", "BC"), 2u);
    EXPECT_EQ(findIgnoreCase("xÄbc", "äB"), 1u);
}

TEST(Unicode, decodesInvalidBytesAsReplacementCharacters) {
    const std::string bad = "a\xC3(b\xF0\x9F";
    EXPECT_EQ(toCodePoints(bad), (std::u32string{U'a', 0xFFFD, U'(', U'b', 0xFFFD, 0xFFFD}));
    EXPECT_EQ(characterCount("añb"), 3u);
    EXPECT_EQ(byteOffsetOfCharacter("añb", 2), 3u);
    EXPECT_EQ(toUtf8(toCodePoints("€ and 😀")), "€ and 😀");
}
