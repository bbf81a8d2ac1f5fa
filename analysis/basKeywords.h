#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The words that print in the keyword font: the language's own words and the Windows API names,
// loaded from the resource string table.
namespace quillon::analysis {

// A set of words compared without regard to ASCII case; lookup is one probe of an open table.
class KeywordSet {
public:
    // False when a word of that key is present already (the word is then not added).
    bool add(std::string_view word);
    bool contains(std::string_view word) const;
    std::size_t Count() const { return m_count; }

private:
    // A word of the set: its lower-cased bytes in m_text, and its hash; Length is the word's
    // length plus one, so that 0 marks a free slot.
    struct Slot {
        std::uint32_t Hash = 0;
        std::uint32_t Length = 0;
        std::uint32_t Offset = 0;
    };
    // The slot that holds word, else the free slot where it would go; the table is not empty.
    std::size_t slotOf(std::string_view word, std::uint64_t hash) const;
    void grow();

    // One bit per value of 15 bits of the hash, set for the words of the set: 4 KB that stay in
    // the cache and tell most other words apart without reading the table.
    std::vector<std::uint64_t> m_filter;
    std::vector<Slot> m_slots;
    std::string m_text;
    std::size_t m_count = 0;
};

// The process-wide keyword list; empty until LoadKeywords runs.
const KeywordSet& Keywords();
// Replaces Keywords by the words of the string table, read from number 1 up to the first number
// the table lacks. False when another failure was reported; the words read so far then stay.
bool LoadKeywords();
// True when word is in Keywords, whatever its case.
bool IsKeyword(std::string_view word);

} // namespace quillon::analysis
