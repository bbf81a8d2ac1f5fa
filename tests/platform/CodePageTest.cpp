/*
 * Checks the conversion between code pages and UTF-8 in both directions, with expected texts that
 * rely on this source being compiled as UTF-8. Decoding always yields a text, with U+FFFD in place
 * of undefined bytes, whereas encoding gives nothing when a character has no place in the page.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

using namespace quillon::platform;

TEST(CodePage, decodesTheCodePagesDocumentsUse) {
    EXPECT_EQ(decodeCodePage("caf\xE9 \x80", 1252), "café €");
    EXPECT_EQ(decodeCodePage("\xCF\xF0\xE8\xE2\xE5\xF2", 1251), "Привет");
    EXPECT_EQ(decodeCodePage("\xF9\xEC\xE5\xED", 1255), "שלום");
    EXPECT_EQ(decodeCodePage("\x8E", 10000), "é");
    EXPECT_EQ(decodeCodePage("\x82\xA0", 932), "あ");
    EXPECT_EQ(decodeCodePage("abc", 0), "abc");
    EXPECT_EQ(decodeCodePage("caf\xC3\xA9", 65001), "café");
    EXPECT_EQ(decodeCodePage("\xB1", 28592), "ą");
    EXPECT_EQ(decodeCodePage("\x88\x61", 1361), "가");
    EXPECT_EQ(decodeCodePage("\xA8", 855), "е");
}

TEST(CodePage, marksUndefinedBytesInsteadOfDroppingThem) {
    // 0x81 is undefined in Windows-1252; a lone lead byte is invalid Shift-JIS.
    EXPECT_EQ(decodeCodePage("a\x81z", 1252), "a\xEF\xBF\xBDz");
    EXPECT_EQ(decodeCodePage("a\x82", 932), "a\xEF\xBF\xBD");
    // An unknown page number does not fail: E9 becomes é, as in Windows-1252. Encoding falls back
    // alike, although isKnownCodePage still answers false.
    EXPECT_EQ(decodeCodePage("ok\xE9", 99999), "oké");
}

TEST(CodePage, encodesOrRefuses) {
    EXPECT_EQ(encodeCodePage("Привет", 1251),
              std::optional<std::string>("\xCF\xF0\xE8\xE2\xE5\xF2"));
    EXPECT_EQ(encodeCodePage("Привет", 1252), std::nullopt);
    EXPECT_EQ(encodeCodePage("café", 99999), std::optional<std::string>("caf\xE9"));
    EXPECT_TRUE(isKnownCodePage(1252));
    EXPECT_TRUE(isKnownCodePage(855));
    EXPECT_FALSE(isKnownCodePage(99999));
}
