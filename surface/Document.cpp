#include "surface/Document.h"

#include "platform/Unicode.h"

#include <algorithm>
#include <cmath>

namespace quillon::surface {
namespace {

// Pieces of text further apart than this are separate words even without a blank between them.
constexpr float WordGap = 1.0f;

std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> foldedWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = std::string_view::npos;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool wordByte =
            i < text.size() && WordIndex::isWordByte(static_cast<unsigned char>(text[i]));
        if (wordByte && start == std::string_view::npos)
            start = i;
        if (!wordByte && start != std::string_view::npos) {
            words.push_back(WordIndex::fold(text.substr(start, i - start)));
            start = std::string_view::npos;
        }
    }
    return words;
}

bool isWordByteAt(std::string_view text, std::size_t pos) {
    return pos < text.size() && WordIndex::isWordByte(static_cast<unsigned char>(text[pos]));
}

} // namespace

void Page::addRun(TextRun run, std::string_view text) {
    run.TextOffset = static_cast<std::uint32_t>(m_text.size());
    run.TextLength = static_cast<std::uint32_t>(text.size());
    m_text.append(text);
    m_items.emplace_back(run);
}

void Page::addRaw(std::string_view text) {
    RawChunk chunk{static_cast<std::uint32_t>(m_text.size()),
                   static_cast<std::uint32_t>(text.size())};
    m_text.append(text);
    m_items.emplace_back(chunk);
}

std::string Page::bodyText() const {
    std::string body;
    float lineEnd = -1;
    for (const PageItem& item : m_items) {
        if (std::holds_alternative<LineFeed>(item)) {
            body += '\n';
            lineEnd = -1;
            continue;
        }
        const auto* run = std::get_if<TextRun>(&item);
        if (!run || run->Role != RunRole::Body)
            continue;
        if (lineEnd >= 0 && std::fabs(run->X - lineEnd) > WordGap)
            body += ' ';
        body.append(text(*run));
        lineEnd = run->X + run->Width;
    }
    return body;
}

Page& Document::addPage(double width, double height, double outputScale) {
    return m_pages.emplace_back(pageCount() + 1, width, height, outputScale);
}

std::shared_ptr<const QImage> Document::keepImage(const QByteArray& contentKey,
                                                  const std::shared_ptr<const QImage>& image) {
    auto [it, added] = m_images.try_emplace(contentKey, image);
    return it->second;
}

int Document::findText(std::string_view text, bool matchCase, int firstPage) const {
    const std::string_view wanted = trimBlanks(text);
    const int first = std::max(firstPage, 1);
    if (wanted.empty() || first > pageCount())
        return 0;
    const std::vector<std::string> words = foldedWords(wanted);
    if (words.empty()) {
        for (int number = first; number <= pageCount(); ++number)
            if (pageHolds(number, wanted, matchCase))
                return number;
        return 0;
    }
    const bool singleWord = words.size() == 1 && words[0].size() == wanted.size();
    if (singleWord && !matchCase)
        return m_words.firstPage(words[0], first);
    // Pages holding every word are candidates; the text itself decides.
    const std::vector<std::uint32_t>* rarest = &m_words.pages(words[0]);
    for (const std::string& word : words)
        if (m_words.pages(word).size() < rarest->size())
            rarest = &m_words.pages(word);
    auto candidate =
        std::lower_bound(rarest->begin(), rarest->end(), static_cast<std::uint32_t>(first));
    for (; candidate != rarest->end(); ++candidate) {
        const bool allWords = std::all_of(words.begin(), words.end(), [&](const std::string& w) {
            const auto& pages = m_words.pages(w);
            return std::binary_search(pages.begin(), pages.end(), *candidate);
        });
        if (allWords && pageHolds(static_cast<int>(*candidate), wanted, matchCase))
            return static_cast<int>(*candidate);
    }
    return 0;
}

bool Document::pageHolds(int number, std::string_view text, bool matchCase) const {
    const std::string body = page(number).bodyText();
    const bool wordStart = isWordByteAt(text, 0);
    const bool wordEnd = isWordByteAt(text, text.size() - 1);
    for (std::size_t from = 0;;) {
        const std::size_t at =
            matchCase ? body.find(text, from) : platform::findIgnoreCase(body, text, from);
        if (at == std::string::npos)
            return false;
        const bool startsWord = !wordStart || at == 0 || !isWordByteAt(body, at - 1);
        const bool endsWord = !wordEnd || !isWordByteAt(body, at + text.size());
        if (startsWord && endsWord)
            return true;
        from = at + 1;
    }
}

} // namespace quillon::surface
