#include "surface/WordIndex.h"

#include "platform/Unicode.h"

#include <algorithm>

namespace quillon::surface {

std::string WordIndex::fold(std::string_view word) {
    if (!platform::isAscii(word))
        return platform::toUtf8(platform::foldCase(word));
    std::string folded(word);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

void WordIndex::add(std::string_view text) {
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (!isWordByte(c)) {
            breakWord();
            continue;
        }
        if (c >= 0x80)
            m_wordAscii = false;
        m_word += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : ch;
    }
}

void WordIndex::breakWord() {
    if (m_word.empty())
        return;
    record();
    m_word.clear();
    m_wordAscii = true;
}

void WordIndex::record() {
    const std::string* key = &m_word;
    if (!m_wordAscii) {
        m_key = fold(m_word);
        key = &m_key;
    }
    auto it = m_pages.find(*key);
    if (it == m_pages.end())
        it = m_pages.emplace(*key, std::vector<std::uint32_t>{}).first;
    std::vector<std::uint32_t>& pages = it->second;
    if (pages.empty() || pages.back() != m_page)
        pages.push_back(m_page);
}

const std::vector<std::uint32_t>& WordIndex::pages(std::string_view foldedWord) const {
    static const std::vector<std::uint32_t> none;
    const auto it = m_pages.find(std::string(foldedWord));
    return it == m_pages.end() ? none : it->second;
}

int WordIndex::firstPage(std::string_view foldedWord, int firstPage) const {
    const std::vector<std::uint32_t>& list = pages(foldedWord);
    const auto it = std::lower_bound(list.begin(), list.end(),
                                     static_cast<std::uint32_t>(std::max(firstPage, 0)));
    return it == list.end() ? 0 : static_cast<int>(*it);
}

void WordIndex::clear() {
    m_pages.clear();
    m_word.clear();
    m_wordAscii = true;
    m_page = 0;
}

} // namespace quillon::surface
