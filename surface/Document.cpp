#include "surface/Document.h"

#include "platform/Unicode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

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

// Large blocks for the page pool, in huge pages where the system offers them: a long listing
// takes tens of megabytes, and faulting them in page by page costs more than laying them out.
class BlockResource final : public std::pmr::memory_resource {
    static constexpr std::size_t HugePage = 2 << 20;

    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        const std::size_t size = (bytes + HugePage - 1) / HugePage * HugePage;
        void* block = std::aligned_alloc(std::max(alignment, HugePage), size);
        if (!block)
            throw std::bad_alloc();
#ifdef __linux__
        madvise(block, size, MADV_HUGEPAGE); // a hint; without huge pages nothing changes
#endif
        return block;
    }
    void do_deallocate(void* block, std::size_t, std::size_t) override {
        std::free(block);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }
};

std::pmr::memory_resource* blockResource() {
    static BlockResource resource;
    return &resource;
}

} // namespace

void Page::addRun(TextRun run, std::string_view text) {
    Q_ASSERT(text.size() <= TextRun::MaxLength);
    run.TextOffset = static_cast<std::uint32_t>(m_text.size());
    run.TextLength = static_cast<std::uint16_t>(text.size());
    m_text.append(text);
    m_items.emplace_back(run);
}

TextRun* Page::openRun() {
    if (m_items.empty())
        return nullptr;
    auto* run = std::get_if<TextRun>(&m_items.back());
    return run && run->TextOffset + run->TextLength == m_text.size() ? run : nullptr;
}

void Page::extendRun(TextRun& run, std::string_view text, float width) {
    Q_ASSERT(run.TextLength + text.size() <= TextRun::MaxLength);
    m_text.append(text);
    run.TextLength = static_cast<std::uint16_t>(run.TextLength + text.size());
    run.Width = width;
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

Document::Document()
    : m_memory(std::make_unique<std::pmr::monotonic_buffer_resource>(2 << 20, blockResource())) {}

Document::~Document() = default;

// Pages of a listing are much alike: a new page starts with room for what the last one held.
Page& Document::addPage(double width, double height, double outputScale) {
    const std::size_t items = m_pages.empty() ? 0 : m_pages.back().items().size();
    const std::size_t text = m_pages.empty() ? 0 : m_pages.back().textSize();
    Page& page = m_pages.emplace_back(pageCount() + 1, width, height, outputScale, m_memory.get());
    page.reserve(items + items / 8, text + text / 8);
    return page;
}

std::uint32_t Document::keepImage(const QByteArray& contentKey,
                                  const std::shared_ptr<const QImage>& image) {
    auto [it, added] =
        m_imageNumbers.try_emplace(contentKey, static_cast<std::uint32_t>(m_images.size()));
    if (added)
        m_images.push_back(image);
    return it->second;
}

std::uint32_t Document::addTableColumns(std::vector<float> edges) {
    m_tableColumns.push_back(std::move(edges));
    return static_cast<std::uint32_t>(m_tableColumns.size() - 1);
}

int Document::findText(std::string_view text, bool matchCase, int firstPage) const {
    const std::string_view wanted = trimBlanks(text);
    const int first = std::max(firstPage, 1);
    if (wanted.empty() || first > pageCount())
        return 0;
    std::vector<std::string> words = foldedWords(wanted);
    std::erase_if(words, [](const std::string& word) { return !WordIndex::indexes(word); });
    if (words.empty()) {
        for (int number = first; number <= pageCount(); ++number)
            if (pageHolds(number, wanted, matchCase))
                return number;
        return 0;
    }
    const bool singleWord =
        words.size() == 1 && words[0].size() == wanted.size() && foldedWords(wanted).size() == 1;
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
