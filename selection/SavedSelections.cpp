/*
 * Turns the bytes of a saved selection into a keyed list, and key and mark pairs back into bytes.
 * Reading decodes the bytes first, then cuts the text into lines and adds each to the list, which
 * refuses a second line with the same case-folded key. The list keeps entries in file order and
 * finds them through an index of positions, so both containers must change together.
 */
#include "selection/SavedSelections.h"

#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/TextRoutines.h"
#include "platform/Unicode.h"
#include "selection/SelectionTree.h"

namespace quillon::selection {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string foldedKey(std::string_view key) {
    return platform::isAscii(key) ? platform::asciiLower(key) : platform::toLowerUtf8(key);
}

} // namespace

bool SavedSelectionList::Add(clsSavedSelection entry) {
    // The size before the append is the new entry's position: with two entries held, the third is
    // indexed as 2. A taken key leaves the old position untouched.
    const auto [at, added] = m_index.emplace(foldedKey(entry.Key), m_items.size());
    (void)at;
    if (added)
        m_items.push_back(std::move(entry));
    return added;
}

const clsSavedSelection* SavedSelectionList::find(std::string_view key) const {
    if (m_items.empty())
        return nullptr;
    const auto found = m_index.find(foldedKey(key));
    return found == m_index.end() ? nullptr : &m_items[found->second];
}

void SavedSelectionList::Clear() {
    m_items.clear();
    m_index.clear();
}

std::string decodeSavedSelection(std::string_view bytes) {
    if (bytes.starts_with(ByteOrderMark))
        bytes.remove_prefix(ByteOrderMark.size());
    if (platform::isValidUtf8(bytes))
        return std::string(bytes);
    return platform::decodeCodePage(bytes, 1252);
}

void readSavedSelection(std::string_view bytes, SavedSelectionList& list) {
    // The views below point into this string, so it must outlive the loop.
    const std::string text = decodeSavedSelection(bytes);
    std::string_view rest = text;
    for (long number = 1; !rest.empty(); ++number) {
        const std::size_t end = rest.find_first_of("\r\n");
        std::string_view line = platform::trim(rest.substr(0, end));
        // CR LF is skipped as one break: for "a\r\nb", end is 1 and 3 characters go. Skipping only
        // the CR would yield an extra empty line.
        if (end == std::string_view::npos)
            rest = {};
        else
            rest.remove_prefix(end + (rest.substr(end, 2) == "\r\n" ? 2 : 1));
        const std::size_t tab = line.find('\t');
        clsSavedSelection entry;
        // A line without a TAB skips the mark check and is added with an empty key, so a second
        // such line raises ErrKeyAlreadyUsed.
        if (tab != std::string_view::npos) {
            entry.Key = std::string(line.substr(0, tab));
            entry.Image = std::string(line.substr(tab + 1));
            // A mark that names no picture would leave the tree half built.
            if (!markOfName(entry.Image))
                raiseError(ErrElementNotFound, "Element not found: the mark '" + entry.Image +
                                                   "' on line " + std::to_string(number));
        }
        if (!list.Add(std::move(entry)))
            raiseError(ErrKeyAlreadyUsed,
                       "This key is already associated with an element of this collection "
                       "(line " +
                           std::to_string(number) + ")");
    }
}

std::string writeSavedSelection(const std::vector<std::pair<std::string, std::string>>& lines) {
    std::string bytes;
    for (const auto& [key, mark] : lines) {
        bytes += key;
        bytes += '\t';
        bytes += mark;
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace quillon::selection
