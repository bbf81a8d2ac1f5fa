#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

// The words that print in the keyword font: the language's own words and the Windows API names,
// loaded from the resource string table.
namespace quillon::analysis {

// A set of words compared without regard to ASCII case; lookup is one hash probe.
class KeywordSet {
public:
    // False when a word of that key is present already (the word is then not added).
    bool add(std::string_view word);
    bool contains(std::string_view word) const;
    std::size_t Count() const { return m_words.size(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view word) const noexcept;
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const noexcept;
    };
    std::unordered_set<std::string, Hash, Equal> m_words;
};

// The process-wide keyword list; empty until LoadKeywords runs.
const KeywordSet& Keywords();
// Replaces Keywords by the words of the string table, read from number 1 up to the first number
// the table lacks. False when another failure was reported; the words read so far then stay.
bool LoadKeywords();
// True when word is in Keywords, whatever its case.
bool IsKeyword(std::string_view word);

} // namespace quillon::analysis
