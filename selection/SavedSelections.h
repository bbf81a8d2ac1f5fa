#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Saved selection files (.ssl): one line per node, its key, a TAB and its mark, each line ended
// by CR LF. The root's line comes first whatever its mark, then every marked node depth first.
namespace quillon::selection {

// One line of a saved selection.
struct clsSavedSelection {
    std::string Key;
    std::string Image;
};

// The restored lines, keyed by node key without regard to case, in the order read.
class SavedSelectionList {
public:
    // False, adding nothing, when the key is taken.
    bool Add(clsSavedSelection entry);
    // Null when no line has the key.
    const clsSavedSelection* find(std::string_view key) const;
    long Count() const { return static_cast<long>(m_items.size()); }
    void Clear();

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<clsSavedSelection> m_items;
    // Case-folded key to 0-based position.
    std::unordered_map<std::string, std::size_t> m_index;
};

// Error numbers of a restore that fails on the file's content.
inline constexpr int ErrKeyAlreadyUsed = 457;
inline constexpr int ErrElementNotFound = 35601;

// The text of a saved selection: UTF-8 when the bytes are valid UTF-8 (a byte-order mark is
// dropped), else Windows-1252, which is what the files of the ANSI code page hold.
std::string decodeSavedSelection(std::string_view bytes);

// Reads the lines of a saved selection (bytes as stored) into list, in order. A line ends at
// CR LF, LF or a lone CR; it is trimmed of blanks, and its key is the text before the first TAB,
// its mark the text after it (both empty without a TAB). Raises ErrKeyAlreadyUsed at the second
// line of a key and ErrElementNotFound for a mark that is not a mark's name; the lines before
// stay in the list.
void readSavedSelection(std::string_view bytes, SavedSelectionList& list);

// The bytes of a saved selection of these keys and marks, in order: UTF-8 without a byte-order
// mark, so keys in ASCII give the bytes of the ANSI file.
std::string writeSavedSelection(const std::vector<std::pair<std::string, std::string>>& lines);

} // namespace quillon::selection
