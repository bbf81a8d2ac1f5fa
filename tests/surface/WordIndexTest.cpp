#include "surface/WordIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon::surface {
namespace {

using Pages = std::vector<std::uint32_t>;

// Text fed in pieces, the way runs of one line reach the index; "|" separates the pieces.
void feed(WordIndex& index, int page, const std::string& pieces) {
    index.beginPage(page);
    std::size_t start = 0;
    for (std::size_t bar = pieces.find('|');; bar = pieces.find('|', start)) {
        index.add(std::string_view(pieces).substr(
            start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    index.breakWord();
}

TEST(WordIndex, wordsAreFoldedJoinedOverPiecesAndNumbersLeftOut) {
    WordIndex index;
    feed(index, 1, "Sub Print|Code(Line_1 As Long) ' 00042");
    feed(index, 2, "Call PRINTCODE: x = 12|34 + 7a");
    feed(index, 3, "Größe = printcode|");

    const struct {
        const char* Word;
        Pages Expected;
    } cases[] = {
        {"sub", {1}},
        {"printcode", {1, 2, 3}}, // split over two pieces on page 1, capitals on page 2
        {"print", {}},
        {"code", {}},
        {"line_1", {1}},
        {"00042", {}},
        {"1234", {}}, // digits only, even when joined over pieces
        {"7a", {2}},
        {"x", {2}},
        {"größe", {3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(index.pages(WordIndex::fold(c.Word)), c.Expected) << c.Word;
    EXPECT_EQ(index.firstPage("printcode", 2), 2);
    EXPECT_EQ(index.firstPage("printcode", 4), 0);
    EXPECT_EQ(index.pages(WordIndex::fold("GRÖSSE")), Pages{}); // folding is not expansion
}

TEST(WordIndex, aBreakBetweenPiecesSeparatesWords) {
    WordIndex index;
    index.beginPage(5);
    index.add("Print");
    index.breakWord();
    index.add("Code");
    index.breakWord();
    EXPECT_EQ(index.pages("print"), Pages{5});
    EXPECT_EQ(index.pages("code"), Pages{5});
    EXPECT_EQ(index.pages("printcode"), Pages{});
}

} // namespace
} // namespace quillon::surface
