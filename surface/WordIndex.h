#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::surface {

// The words printed on each page, for finding the pages a name occurs on without scanning
// them. A word is a run of letters, digits and underscores (any non-ASCII character counts as a
// letter); words are kept case-folded. Numbers are left out: names never are numbers, and a
// listing's line numbers would fill the index. Every word of a long listing passes through
// here, so the table is a flat open-addressing one.
class WordIndex {
public:
    void beginPage(int page) { m_page = static_cast<std::uint32_t>(page); }
    // Feeds text in reading order; a word may continue over several calls.
    void add(std::string_view text);
    // Ends the word being read (at a line end or a gap between pieces of text).
    void breakWord();

    // The first page at or after firstPage holding the (folded) word, or 0.
    int firstPage(std::string_view foldedWord, int firstPage) const;
    // Ascending pages holding the (folded) word; empty when none.
    const std::vector<std::uint32_t>& pages(std::string_view foldedWord) const;
    void clear();

    static bool isWordByte(unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c >= 0x80;
    }
    static std::string fold(std::string_view word);
    // Whether the index holds the word (it leaves numbers out).
    static bool indexes(std::string_view word);

private:
    struct Word {
        std::string Text;
        std::vector<std::uint32_t> Pages;
    };
    struct Slot {
        std::uint32_t Hash = 0;
        std::uint32_t Word = 0; // index + 1 into m_words; 0 for an empty slot
    };

    void appendToWord(unsigned char c);
    void record(std::string_view foldedWord);
    std::uint32_t find(std::string_view foldedWord, std::uint32_t hash) const;
    void grow();

    std::vector<Word> m_words;
    std::vector<Slot> m_slots = std::vector<Slot>(1024);
    std::string m_word;
    std::string m_folded; // scratch for folding a word
    bool m_wordAscii = true;
    bool m_wordDigits = true;
    std::uint32_t m_page = 0;
};

} // namespace quillon::surface
