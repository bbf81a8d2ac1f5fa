// The .ssl format: lines, separators, encodings, and the keys of the restored list.
#include "selection/SavedSelections.h"

#include "platform/Error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillon::selection {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Copies the entries into plain pairs so the matchers can compare keys and marks in file order. An
// error from reading passes through to the test.
std::vector<std::pair<std::string, std::string>> read(std::string_view bytes) {
    SavedSelectionList list;
    readSavedSelection(bytes, list);
    std::vector<std::pair<std::string, std::string>> lines;
    for (const clsSavedSelection& entry : list)
        lines.emplace_back(entry.Key, entry.Image);
    return lines;
}

// One spelling of the file as raw bytes, named for the test output.
struct ReadCase {
    const char* Name;
    std::string_view Bytes;
};

class SavedSelectionRead : public ::testing::TestWithParam<ReadCase> {};

// Every spelling of the same two lines.
TEST_P(SavedSelectionRead, givesTheKeysAndMarks) {
    EXPECT_THAT(read(GetParam().Bytes),
                ElementsAre(Pair("Projects", "SomeSelected"),
                            Pair("Projects.A#1.1.M  [Declarations]", "Selected")));
}

// The rows vary the line ends, a missing last line end, blanks around a line and a leading byte
// order mark. Trimming works on the ends of a line, so the two blanks inside the key before
// "[Declarations]" survive.
INSTANTIATE_TEST_SUITE_P(
    , SavedSelectionRead,
    ::testing::Values(
        ReadCase{"crLf",
                 "Projects\tSomeSelected\r\nProjects.A#1.1.M  [Declarations]\tSelected\r\n"},
        ReadCase{"lineFeeds", "Projects\tSomeSelected\nProjects.A#1.1.M  [Declarations]\tSelected"},
        ReadCase{"carriageReturns",
                 "Projects\tSomeSelected\rProjects.A#1.1.M  [Declarations]\tSelected\r"},
        ReadCase{"blanksTrimmed",
                 "  Projects\tSomeSelected  \r\nProjects.A#1.1.M  [Declarations]\tSelected \r\n"},
        ReadCase{
            "byteOrderMark",
            "\xEF\xBB\xBFProjects\tSomeSelected\r\nProjects.A#1.1.M  [Declarations]\tSelected"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SavedSelectionFile, aLineWithoutTabHasAnEmptyKeyAndMark) {
    // The line's text is dropped but its entry stays, so a second such line would repeat the empty
    // key and fail.
    EXPECT_THAT(read("Projects\tNotSelected\r\nno tab here\r\n"),
                ElementsAre(Pair("Projects", "NotSelected"), Pair("", "")));
}

TEST(SavedSelectionFile, bytesThatAreNotUtf8AreWindows1252) {
    // E7 E3 is no valid UTF-8, so the whole text is taken as Windows-1252, where 80 is the euro
    // sign. The second text is valid UTF-8 and comes back byte for byte.
    EXPECT_EQ(decodeSavedSelection("Fun\xE7\xE3o \x80"), "Fun\xC3\xA7\xC3\xA3o \xE2\x82\xAC");
    EXPECT_EQ(decodeSavedSelection("\xD0\x9C\xD0\xBE"), "\xD0\x9C\xD0\xBE");
}

TEST(SavedSelectionFile, writesCrLfLinesWithOneTabAndNoByteOrderMark) {
    // The last line gets its line end too.
    EXPECT_EQ(writeSavedSelection({{"Projects", "SomeSelected"}, {"Projects.Б#1", "Selected"}}),
              "Projects\tSomeSelected\r\nProjects.\xD0\x91#1\tSelected\r\n");
}

TEST(SavedSelectionFile, aKeyReadTwiceFailsAtItsSecondLineKeepingTheFirst) {
    SavedSelectionList list;
    try {
        readSavedSelection("a\tSelected\r\nb\tSelected\r\nA\tNotSelected\r\n", list);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), ErrKeyAlreadyUsed);
        EXPECT_THAT(e.what(), ::testing::HasSubstr("(line 3)"));
    }
    EXPECT_EQ(list.Count(), 2);
    // The lookup ignores case as well, while the entry keeps the spelling it was read with.
    ASSERT_NE(list.find("B"), nullptr);
    EXPECT_EQ(list.find("B")->Key, "b");
}

} // namespace
} // namespace quillon::selection
