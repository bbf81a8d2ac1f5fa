#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillon::surface {

// The words printed on each page, for finding the pages a name occurs on without scanning
// them. A word is a run of letters, digits and underscores (any non-ASCII character counts as a
// letter); words are kept case-folded.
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

private:
    void record();

    std::unordered_map<std::string, std::vector<std::uint32_t>> m_pages;
    std::string m_word;
    bool m_wordAscii = true;
    std::uint32_t m_page = 0;
    std::string m_key;
};

} // namespace quillon::surface
