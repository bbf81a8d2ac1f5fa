#include "analysis/basKeywords.h"

#include "analysis/basResources.h"
#include "platform/Error.h"
#include "platform/ErrorTrace.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace quillon::analysis {
namespace {

KeywordSet& keywordList() {
    static KeywordSet words;
    return words;
}

constexpr std::size_t FilterBits = std::size_t{1} << 15;

// The filter's bit for a hash: bits 16 to 30, apart from the bits that pick the slot.
std::size_t filterBit(std::uint64_t hash) {
    return static_cast<std::size_t>(hash >> 16) & (FilterBits - 1);
}

// The highest number LoadKeywords asks the table for.
constexpr long LastStringNumber = 99999;

// A hash that ignores ASCII case: every byte with its 0x20 bit set (which joins each upper-case
// letter with its lower-case one), taken eight bytes at a time.
std::uint64_t caseBlindHash(std::string_view word) {
    constexpr std::uint64_t Blank = 0x2020202020202020ull;
    constexpr std::uint64_t Multiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = word.size() * Multiplier;
    std::size_t i = 0;
    for (; i + 8 <= word.size(); i += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, word.data() + i, 8);
        hash = (hash ^ (chunk | Blank)) * Multiplier;
        hash ^= hash >> 29;
    }
    std::uint64_t tail = 0;
    for (; i < word.size(); ++i)
        tail = (tail << 8) | (static_cast<unsigned char>(word[i]) | 0x20u);
    hash = (hash ^ tail) * Multiplier;
    return hash ^ (hash >> 32);
}

} // namespace

std::size_t KeywordSet::slotOf(std::string_view word, std::uint64_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    const auto shortHash = static_cast<std::uint32_t>(hash);
    for (std::size_t at = static_cast<std::size_t>(hash >> 32) & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.Length == 0)
            return at;
        if (slot.Hash != shortHash || slot.Length != word.size() + 1)
            continue;
        const char* stored = m_text.data() + slot.Offset;
        std::size_t i = 0;
        while (i < word.size() && platform::asciiLower(static_cast<unsigned char>(word[i])) ==
                                      static_cast<unsigned char>(stored[i]))
            ++i;
        if (i == word.size())
            return at;
    }
}

void KeywordSet::grow() {
    std::vector<Slot> old(std::max<std::size_t>(64, m_slots.size() * 2));
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.Length == 0)
            continue;
        const std::string_view word(m_text.data() + slot.Offset, slot.Length - 1);
        const std::uint64_t hash = caseBlindHash(word);
        std::size_t at = static_cast<std::size_t>(hash >> 32) & mask;
        while (m_slots[at].Length != 0)
            at = (at + 1) & mask;
        m_slots[at] = slot;
    }
}

bool KeywordSet::add(std::string_view word) {
    // At most half the slots are taken, so a probe ends soon at a free one.
    if ((m_count + 1) * 2 > m_slots.size())
        grow();
    const std::uint64_t hash = caseBlindHash(word);
    Slot& slot = m_slots[slotOf(word, hash)];
    if (slot.Length != 0)
        return false;
    slot.Hash = static_cast<std::uint32_t>(hash);
    slot.Length = static_cast<std::uint32_t>(word.size() + 1);
    slot.Offset = static_cast<std::uint32_t>(m_text.size());
    if (m_filter.empty())
        m_filter.resize(FilterBits / 64);
    m_filter[filterBit(hash) / 64] |= std::uint64_t{1} << (filterBit(hash) % 64);
    for (const char c : word)
        m_text += static_cast<char>(platform::asciiLower(static_cast<unsigned char>(c)));
    ++m_count;
    return true;
}

bool KeywordSet::contains(std::string_view word) const {
    if (m_filter.empty())
        return false;
    const std::uint64_t hash = caseBlindHash(word);
    if ((m_filter[filterBit(hash) / 64] >> (filterBit(hash) % 64) & 1) == 0)
        return false;
    return m_slots[slotOf(word, hash)].Length != 0;
}

const KeywordSet& Keywords() {
    return keywordList();
}

bool LoadKeywords() {
    platform::ErrorTrace trace("basKeywords", "LoadKeywords");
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
