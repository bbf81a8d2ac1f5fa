#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <string>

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

// Eight bytes are checked at a time and the rest one by one: every byte value, at every place
// of a text long enough for both, must give what a check byte by byte gives.
TEST(AnyByteOutside, findsTheByteOutsideTheRangeWhereverItStands) {
    struct Range {
        unsigned char Low;
        unsigned char High;
    };
    for (const Range range : {Range{0x20, 0xFF}, Range{0x20, 0x7E}, Range{0x00, 0x7F}}) {
        for (int value = 0; value < 256; ++value) {
            const auto byte = static_cast<unsigned char>(value);
            const bool outside = byte < range.Low || byte > range.High;
            for (std::size_t at = 0; at < 19; ++at) {
                std::string text(19, 'a');
                text[at] = static_cast<char>(byte);
                ASSERT_EQ(anyByteOutside(text, range.Low, range.High), outside)
                    << "byte " << value << " at " << at << " of [" << int(range.Low) << ", "
                    << int(range.High) << "]";
            }
        }
        EXPECT_FALSE(anyByteOutside("", range.Low, range.High));
    }
    EXPECT_TRUE(isAscii("Option Explicit"));
    EXPECT_FALSE(isAscii("Dim s As String ' caf\xc3\xa9"));
}
