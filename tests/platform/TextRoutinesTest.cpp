/*
 * Pins down the results of the string and path helpers on fixed texts, with no state shared
 * between tests. Two kinds of case-blind matching stand side by side: EndsWith and TextAfter also
 * match letters such as É and Ä, while the functions with AsciiCase in their names fold A to Z and
 * nothing else. Swapping one kind for the other changes results on accented text. ParseFileName is
 * checked from a table that mixes Windows, network and Linux paths.
 */
#include "platform/TextRoutines.h"

#include <gtest/gtest.h>

using namespace quillon::platform;

TEST(TextRoutines, testsIgnoreCase) {
    EXPECT_TRUE(StartsWith("'<Page Break>", "'<page"));
    // An empty piece is found in any text, here as a start and below as a part and an end.
    EXPECT_TRUE(StartsWith("anything", ""));
    EXPECT_FALSE(StartsWith("ab", "abc"));
    EXPECT_TRUE(Contains("Hello World", "O W"));
    EXPECT_TRUE(Contains("x", ""));
    EXPECT_TRUE(EndsWith("Report.RTF", ".rtf"));
    EXPECT_TRUE(EndsWith("ÉCOLE", "école"));
    EXPECT_TRUE(EndsWith("x", ""));
    // The piece is longer than the text, which must give false rather than a read before its
    // start.
    EXPECT_FALSE(EndsWith("rtf", ".rtf"));
}

TEST(TextRoutines, cutsBeforeAndAfterTheFirstSeparator) {
    EXPECT_EQ(TextBefore("key=value=more", "="), "key");
    EXPECT_EQ(TextAfter("key=value=more", "="), "value=more");
    EXPECT_EQ(TextAfter("<Img src>", "IMG "), "src>");
    EXPECT_EQ(TextAfter("no separator", "="), "");
    // Without the separator both functions give an empty string, not the whole text, so a caller
    // cannot tell a missing separator from an empty part.
    EXPECT_EQ(TextBefore("no separator", "="), "");
    // The first Ä is followed by b and does not match; the second one does. The cut must fall
    // after the matched bytes, and Ä takes two of them.
    EXPECT_EQ(TextAfter("ÄbcÄdef", "äD"), "ef");
}

// Part picks the piece: 1 drive, 2 folder, 3 both, 4 base name, 5 extension, 6 file name, 7 the
// path without extension. A negative part drops the separator: -2 and -3 the closing slash, -5 the
// full stop. Another number such as 8 gives an empty string.
struct PathCase {
    const char* Label;
    const char* Path;
    int Part;
    const char* Expected;
};

// GoogleTest finds this by its name and prints the label instead of the raw bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.Label;
}

class ParseFileNameTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(ParseFileNameTest, returnsThePart) {
    EXPECT_EQ(ParseFileName(GetParam().Path, GetParam().Part), GetParam().Expected);
}

// The extension starts at the last full stop, so "a.tar.gz" splits into "a.tar" and ".gz", but a
// leading one as in ".profile" starts none. For "C:\" part -2 keeps the backslash, as it is the
// whole folder. Labels become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Paths, ParseFileNameTest,
    ::testing::Values(PathCase{"drive", "C:\\dir\\file.txt", 1, "C:"},
                      PathCase{"folder", "C:\\dir\\file.txt", 2, "\\dir\\"},
                      PathCase{"folderBare", "C:\\dir\\file.txt", -2, "\\dir"},
                      PathCase{"driveFolder", "C:\\dir\\file.txt", 3, "C:\\dir\\"},
                      PathCase{"driveFolderBare", "C:\\dir\\file.txt", -3, "C:\\dir"},
                      PathCase{"baseName", "C:\\dir\\file.txt", 4, "file"},
                      PathCase{"extension", "C:\\dir\\file.txt", 5, ".txt"},
                      PathCase{"extensionBare", "C:\\dir\\file.txt", -5, "txt"},
                      PathCase{"fileName", "C:\\dir\\file.txt", 6, "file.txt"},
                      PathCase{"withoutExtension", "C:\\dir\\file.txt", 7, "C:\\dir\\file"},
                      PathCase{"otherPart", "C:\\dir\\file.txt", 8, ""},
                      PathCase{"twoFullStopsBase", "C:\\a.tar.gz", 4, "a.tar"},
                      PathCase{"twoFullStopsExtension", "C:\\a.tar.gz", 5, ".gz"},
                      PathCase{"folderPathBase", "C:\\dir\\", 4, ""},
                      PathCase{"folderPathExtension", "C:\\dir\\", 5, ""},
                      PathCase{"folderPathFolder", "C:\\dir\\", 2, "\\dir\\"},
                      PathCase{"folderPathFolderBare", "C:\\dir\\", -2, "\\dir"},
                      PathCase{"rootFolderBare", "C:\\", -2, "\\"},
                      PathCase{"networkDrive", "\\\\server\\share\\x.doc", 1, ""},
                      PathCase{"networkFolder", "\\\\server\\share\\x.doc", 2,
                               "\\\\server\\share\\"},
                      PathCase{"dotFileHasNoExtension", "C:\\home\\.profile", 4, ".profile"},
                      PathCase{"dotFileExtensionEmpty", "C:\\home\\.profile", 5, ""},
                      PathCase{"driveOnlyFile", "C:file.txt", 6, "file.txt"},
                      PathCase{"linuxFolder", "/home/ada/book.xls", 3, "/home/ada/"},
                      PathCase{"linuxBase", "/home/ada/book.xls", 4, "book"},
                      PathCase{"linuxWithoutExtension", "/home/ada/book.xls", 7, "/home/ada/book"},
                      PathCase{"relativeFolderKeepsItsFirstName", "out/example.pdf", -3, "out"},
                      PathCase{"colonInsideAFolderIsNoDrive", "/srv/a:b/c.txt", 1, ""}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(TextRoutines, trimsTheCharactersOfASet) {
    EXPECT_EQ(trim("\t key = value \r\n", Whitespace), "key = value");
    // The carriage return is not in this set, so trimming stops there and the blank before it
    // stays too.
    EXPECT_EQ(trim("\t key \r", SpacesAndTabs), "key \r");
    EXPECT_EQ(trimLeft("  a  ", Spaces), "a  ");
    EXPECT_EQ(trimRight("  a  "), "  a");
    EXPECT_EQ(trimRight(" \t ", SpacesAndTabs), "");
    EXPECT_EQ(trimLeft("", Whitespace), "");
}

TEST(TextRoutines, asciiCaseFoldsOnlyAsciiLetters) {
    EXPECT_TRUE(equalsIgnoreAsciiCase("End If", "end IF"));
    EXPECT_FALSE(equalsIgnoreAsciiCase("End", "Ends"));
    // The Kelvin sign and capital É fold to k and é by Unicode, not by ASCII.
    EXPECT_FALSE(equalsIgnoreAsciiCase("\u212A", "k"));
    EXPECT_FALSE(equalsIgnoreAsciiCase("\u00C9", "\u00E9"));
    EXPECT_TRUE(startsWithIgnoreAsciiCase("REM note", "rem "));
    EXPECT_FALSE(startsWithIgnoreAsciiCase("Re", "rem"));
    EXPECT_TRUE(endsWithIgnoreAsciiCase("Private Type", "TYPE"));
    // "If x" fills offsets 0 to 3, so the blank that begins the match is at 4.
    EXPECT_EQ(findIgnoreAsciiCase("If x THEN y", " then "), 4u);
    EXPECT_EQ(findIgnoreAsciiCase("If x", " Then "), std::string_view::npos);
    EXPECT_EQ(asciiLower("ÄB.Rtf"), "Äb.rtf");
}

TEST(TextRoutines, trimsBlanksAndReplacesInAnyCase) {
    // Without a set, trim takes off spaces alone: the last blank goes, and the tab before it stops
    // the trimming.
    EXPECT_EQ(trim("  Courier New \t "), "Courier New \t");
    EXPECT_EQ(trim("   "), "");
    std::string text = "<Today> and <TODAY>, not <Tod ay>";
    // The replacement contains the searched text itself. The search has to go on behind what was
    // inserted, or it would find its own output again without end.
    replaceAll(text, "<today>", "17.12.2026 <today>");
    EXPECT_EQ(text, "17.12.2026 <today> and 17.12.2026 <today>, not <Tod ay>");
}
