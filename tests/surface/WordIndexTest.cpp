#include "surface/WordIndex.h"

#include <gtest/gtest.h>

#include <random>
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

// Feeds a WordIndex directly and a WordIndexFeed the same calls, to compare what they learn.
struct BothIndexes {
    WordIndex Direct;
    WordIndexFeed Fed;
    void beginPage(int page) {
        Direct.beginPage(page);
        Fed.beginPage(page);
    }
    void add(std::string_view text) {
        Direct.add(text);
        Fed.add(text);
    }
    void breakWord() {
        Direct.breakWord();
        Fed.breakWord();
    }
    void expectSame(const std::vector<std::string>& words) {
        const WordIndex& fed = Fed.index();
        for (const std::string& word : words) {
            const std::string folded = WordIndex::fold(word);
            EXPECT_EQ(fed.pages(folded), Direct.pages(folded)) << word;
        }
    }
};

// Megabytes of text, so many batches go to the worker: words are split over pieces (some
// pieces one byte long, so a hand-over falls inside a word), a word runs over a page change,
// and the index is read while feeding goes on.
TEST(WordIndexFeed, learnsWhatFeedingTheIndexDirectlyLearns) {
    const std::vector<std::string> vocabulary = {
        "Sub", "PrintCode", "x", "Line_1", "Größe", "ÄRGER", "12", "7a", "End", "If", "Then"};
    std::vector<std::string> words = vocabulary;
    for (const std::string& a : vocabulary)
        for (const std::string& b : vocabulary)
            words.push_back(a + b);
    words.push_back("longword");

    BothIndexes both;
    std::mt19937 random(42);
    int page = 1;
    both.beginPage(page);
    for (int line = 0; line < 60000; ++line) {
        if (line % 53 == 0)
            both.beginPage(++page);
        for (int piece = 0; piece < 6; ++piece) {
            const std::string& word = vocabulary[random() % vocabulary.size()];
            switch (random() % 4) {
            case 0: // one byte at a time
                for (char c : word)
                    both.add(std::string_view(&c, 1));
                break;
            case 1:
                both.add(word + " ");
                break;
            case 2: // joins the next word
                both.add(word);
                break;
            default:
                both.add(word);
                both.breakWord();
            }
        }
        if (line == 30000) {
            both.breakWord();
            both.add("Half");
            both.beginPage(++page);
            both.add("Way");
            both.breakWord();
            words.push_back("HalfWay");
            both.expectSame(words);
        }
        both.breakWord();
    }
    both.add(std::string(200000, 'a'));
    both.add("longword");
    both.breakWord();
    words.push_back(std::string(200000, 'a') + "longword");

    ASSERT_GT(page, 1000);
    both.expectSame(words);
    EXPECT_EQ(both.Fed.index().pages("halfway"), Pages{static_cast<std::uint32_t>(30000 / 53 + 3)});
    EXPECT_FALSE(both.Fed.index().pages("printcodeend").empty());
}

// Feeds are dropped with batches waiting or being indexed (the worker must end, not hang),
// and read at once after the last hand-over.
TEST(WordIndexFeed, endsItsWorkerWhenDroppedAndReadsRightAfterFeeding) {
    for (int round = 0; round < 20; ++round) {
        WordIndexFeed feed;
        for (int i = 0; i < 20000; ++i) {
            if (i % 1000 == 0)
                feed.beginPage(i / 1000 + 1);
            feed.add("Dim value");
            feed.add(std::to_string(round));
            feed.breakWord();
        }
        if (round % 2 == 0) {
            const std::string word = "value" + std::to_string(round);
            EXPECT_EQ(feed.index().pages(word).size(), 20u) << word;
        }
    }
}

} // namespace
} // namespace quillon::surface
