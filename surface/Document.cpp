#include "surface/Document.h"

#include "platform/TextRoutines.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace quillon::surface {
namespace {

// Pieces of text further apart than this are separate words even without a blank between them.
constexpr float WordGap = 1.0f;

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

// The page pool: memory handed out in order from large blocks and freed only with the document.
// A long listing takes tens of megabytes, and the kernel clears every page of it on first touch;
// once a document has outgrown its first block, the next block is laid out and touched on a
// helper thread while the job fills the current one. Blocks come in huge pages where the system
// offers them.
class PagePool final : public std::pmr::memory_resource {
public:
    ~PagePool() override {
        if (m_next.valid()) {
            try {
                m_blocks.push_back(m_next.get());
            } catch (const std::bad_alloc&) {
            }
        }
        for (void* block : m_blocks)
            std::free(block);
    }

private:
    static constexpr std::size_t HugePage = std::size_t{2} << 20;
    static constexpr std::size_t FirstBlock = HugePage;
    static constexpr std::size_t Block = std::size_t{8} << 20;

    static void* newBlock(std::size_t size) {
        void* block = std::aligned_alloc(HugePage, size);
        if (!block)
            throw std::bad_alloc();
#ifdef __linux__
        madvise(block, size, MADV_HUGEPAGE); // a hint; without huge pages nothing changes
#endif
        return block;
    }

    static void* preparedBlock() {
        void* block = newBlock(Block);
        auto* bytes = static_cast<volatile char*>(block);
        for (std::size_t at = 0; at < Block; at += 4096)
            bytes[at] = 0;
        return block;
    }

    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        std::size_t at = (m_used + alignment - 1) / alignment * alignment;
        if (!m_current || at + bytes > m_size) {
            takeBlock(bytes + alignment);
            at = 0;
        }
        m_used = at + bytes;
        return m_current + at;
    }

    void takeBlock(std::size_t atLeast) {
        if (atLeast > Block) { // one oversized piece gets a block of its own
            m_size = (atLeast + HugePage - 1) / HugePage * HugePage;
            m_current = static_cast<char*>(newBlock(m_size));
        } else if (m_next.valid()) {
            m_current = static_cast<char*>(m_next.get());
            m_size = Block;
        } else {
            // Small blocks until the helper has one ready.
            m_size = (std::max(atLeast, FirstBlock) + HugePage - 1) / HugePage * HugePage;
            m_current = static_cast<char*>(newBlock(m_size));
        }
        m_blocks.push_back(m_current);
        m_used = 0;
        // A document that fits its first block never starts a thread.
        if (m_blocks.size() > 1 && !m_next.valid()) {
            try {
                m_next = std::async(std::launch::async, preparedBlock);
            } catch (const std::system_error&) {
                // No thread to spare: the next block is made when it is needed.
            }
        }
    }

    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    std::vector<void*> m_blocks;
    char* m_current = nullptr;
    std::size_t m_size = 0;
    std::size_t m_used = 0;
    std::future<void*> m_next;
};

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

void Page::release() {
    m_items = std::pmr::vector<PageItem>(m_items.get_allocator());
    m_text = std::pmr::string(m_text.get_allocator());
    m_links = std::pmr::vector<PageLink>(m_links.get_allocator());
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

Document::Document(PageLife life)
    : m_memory(life == PageLife::Kept ? std::make_unique<PagePool>() : nullptr) {}

Document::~Document() = default;

// Pages of a listing are much alike: a new page starts with room for what the last one held.
Page& Document::addPage(double width, double height, double outputScale) {
    const std::size_t items = m_pages.empty() ? 0 : m_pages.back().items().size();
    const std::size_t text = m_pages.empty() ? 0 : m_pages.back().textSize();
    std::pmr::memory_resource* memory =
        m_memory ? m_memory.get() : std::pmr::get_default_resource();
    Page& page = m_pages.emplace_back(pageCount() + 1, width, height, outputScale, memory);
    page.reserve(items + items / 8, text + text / 8);
    return page;
}

void Document::releasePages(int last) {
    for (last = std::min(last, pageCount()); m_released < last; ++m_released) {
        Page& page = m_pages[static_cast<std::size_t>(m_released)];
        m_releasedBodies.push_back(page.bodyText());
        page.release();
    }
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

std::uint32_t Document::destination(std::string_view name) {
    const auto found = m_destinationIds.find(name);
    if (found != m_destinationIds.end())
        return found->second;
    const auto id = static_cast<std::uint32_t>(m_destinations.size());
    m_destinations.push_back(LinkTarget{std::string(name), 0, 0});
    m_destinationIds.emplace(std::string(name), id);
    return id;
}

void Document::placeDestination(std::uint32_t id, int page, float top) {
    LinkTarget& destination = m_destinations.at(id);
    if (destination.Page != 0)
        return;
    destination.Page = page;
    destination.Top = top;
}

int Document::findText(std::string_view text, bool matchCase, int firstPage) const {
    std::vector<int> found;
    searchPages(text, matchCase, firstPage, false, found);
    return found.empty() ? 0 : found.front();
}

std::vector<int> Document::findTextPages(std::string_view text, bool matchCase) const {
    std::vector<int> found;
    searchPages(text, matchCase, 1, true, found);
    return found;
}

void Document::searchPages(std::string_view text, bool matchCase, int firstPage, bool all,
                           std::vector<int>& found) const {
    const std::string_view wanted = platform::trim(text, platform::SpacesAndTabs);
    const int first = std::max(firstPage, 1);
    if (wanted.empty() || first > pageCount())
        return;
    std::vector<std::string> words = foldedWords(wanted);
    const std::size_t allWords = words.size();
    std::erase_if(words, [](const std::string& word) { return !WordIndex::indexes(word); });
    if (words.empty()) {
        for (int number = first; number <= pageCount(); ++number) {
            if (pageHolds(number, wanted, matchCase)) {
                found.push_back(number);
                if (!all)
                    return;
            }
        }
        return;
    }
    const bool singleWord = words.size() == 1 && words[0].size() == wanted.size() && allWords == 1;
    const WordIndex& index = m_words.index();
    if (singleWord && !matchCase) {
        const std::vector<std::uint32_t>& pages = index.pages(words[0]);
        for (auto page =
                 std::lower_bound(pages.begin(), pages.end(), static_cast<std::uint32_t>(first));
             page != pages.end(); ++page) {
            found.push_back(static_cast<int>(*page));
            if (!all)
                return;
        }
        return;
    }
    // Pages holding every word are candidates; the text itself decides.
    const std::vector<std::uint32_t>* rarest = &index.pages(words[0]);
    for (const std::string& word : words)
        if (index.pages(word).size() < rarest->size())
            rarest = &index.pages(word);
    auto candidate =
        std::lower_bound(rarest->begin(), rarest->end(), static_cast<std::uint32_t>(first));
    for (; candidate != rarest->end(); ++candidate) {
        const bool allWords = std::all_of(words.begin(), words.end(), [&](const std::string& w) {
            const auto& pages = index.pages(w);
            return std::binary_search(pages.begin(), pages.end(), *candidate);
        });
        if (allWords && pageHolds(static_cast<int>(*candidate), wanted, matchCase)) {
            found.push_back(static_cast<int>(*candidate));
            if (!all)
                return;
        }
    }
}

bool Document::pageHolds(int number, std::string_view text, bool matchCase) const {
    const std::string body = number <= m_released
                                 ? m_releasedBodies[static_cast<std::size_t>(number - 1)]
                                 : page(number).bodyText();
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
