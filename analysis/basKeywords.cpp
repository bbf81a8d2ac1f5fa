#include "analysis/basKeywords.h"

#include "analysis/basResources.h"
#include "host/ErrorTrace.h"
#include "platform/Error.h"

#include <memory>

namespace quillon::analysis {
namespace {

constexpr unsigned char lowerAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

KeywordSet& keywordList() {
    static KeywordSet words;
    return words;
}

// The highest number LoadKeywords asks the table for.
constexpr long LastStringNumber = 99999;

} // namespace

std::size_t KeywordSet::Hash::operator()(std::string_view word) const noexcept {
    // FNV-1a over the lower-cased bytes.
    std::size_t hash = 14695981039346656037ull;
    for (const char c : word) {
        hash ^= lowerAscii(static_cast<unsigned char>(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool KeywordSet::Equal::operator()(std::string_view a, std::string_view b) const noexcept {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(static_cast<unsigned char>(a[i])) !=
            lowerAscii(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool KeywordSet::add(std::string_view word) {
    return m_words.emplace(word).second;
}

bool KeywordSet::contains(std::string_view word) const {
    return m_words.find(word) != m_words.end();
}

const KeywordSet& Keywords() {
    return keywordList();
}

bool LoadKeywords() {
    host::ErrorTrace trace("basKeywords", "LoadKeywords");
    KeywordSet words;
    const bool loaded = trace.run([&] {
        trace.Checkpoint("Load the keywords from the string table");
        for (long number = 1; number <= LastStringNumber; ++number) {
            std::string_view word;
            try {
                word = LoadResString(number);
            } catch (const Error& e) {
                // The table has no gaps: the first missing number is its end.
                if (e.number() == ErrResourceNotFound)
                    break;
                throw;
            }
            // A repeated word is skipped and the loading goes on.
            words.add(word);
        }
        return true;
    });
    keywordList() = std::move(words);
    return loaded;
}

bool IsKeyword(std::string_view word) {
    return keywordList().contains(word);
}

} // namespace quillon::analysis
