#include "surface/Document.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon::surface {
namespace {

std::string pageText(int page, std::size_t bytes) {
    std::string text(bytes, ' ');
    for (std::size_t at = 0; at < bytes; ++at)
        text[at] = static_cast<char>('a' + (at + static_cast<std::size_t>(page)) % 26);
    return text.replace(0, std::min<std::size_t>(bytes, 8), "page " + std::to_string(page), 0,
                        std::min<std::size_t>(bytes, 8));
}

// Pages take their memory from the document's pool in blocks, some of them prepared ahead on
// another thread, and pieces larger than a block get blocks of their own: whatever the sizes,
// no page's items or text may overlap another's.
TEST(DocumentPool, pagesOfEverySizeKeepTheirOwnTextAndItems) {
    Document document;
    const std::size_t sizes[] = {10, 60'000, 3 << 20, 200, 5 << 20, 40'000};
    constexpr int Pages = 12;
    for (int number = 1; number <= Pages; ++number) {
        Page& page = document.addPage(12240, 15840, 1);
        const std::size_t bytes = sizes[static_cast<std::size_t>(number) % std::size(sizes)];
        const std::string text = pageText(number, bytes);
        // Even pages reserve their items up front, odd ones grow step by step; every run holds
        // 16 bytes, so the items fill what was reserved.
        if (number % 2 == 0)
            page.reserve(bytes / 16 + 1, 0);
        for (std::size_t at = 0; at < text.size(); at += 16) {
            TextRun run;
            run.X = static_cast<float>(number);
            page.addRun(run, std::string_view(text).substr(at, 16));
        }
    }
    ASSERT_EQ(document.pageCount(), Pages);
    for (int number = 1; number <= Pages; ++number) {
        const Page& page = document.page(number);
        std::string joined;
        for (const PageItem& item : page.items()) {
            const auto& run = std::get<TextRun>(item);
            ASSERT_EQ(run.X, static_cast<float>(number));
            joined.append(page.text(run));
        }
        const std::size_t bytes = sizes[static_cast<std::size_t>(number) % std::size(sizes)];
        ASSERT_EQ(joined, pageText(number, bytes)) << "page " << number;
    }
}

} // namespace
} // namespace quillon::surface
