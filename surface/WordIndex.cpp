#include "surface/WordIndex.h"

#include "platform/LargeBuffer.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <system_error>

namespace quillon::surface {
namespace {

std::uint32_t hashOf(std::string_view word) {
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (char c : word)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

} // namespace

std::string WordIndex::fold(std::string_view word) {
    if (!platform::isAscii(word))
        return platform::toUtf8(platform::foldCase(word));
    return platform::asciiLower(word);
}

bool WordIndex::indexes(std::string_view word) {
    return std::any_of(word.begin(), word.end(), [](char c) { return c < '0' || c > '9'; });
}

void WordIndex::add(std::string_view text) {
    const std::size_t size = text.size();
    std::size_t at = 0;
    // A word that an earlier piece began goes on here, byte by byte.
    while (!m_word.empty() && at < size) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (!isWordByte(c)) {
            breakWord();
            break;
        }
        appendToWord(c);
        ++at;
    }
    // Words wholly inside the text are recorded straight from it.
    while (at < size) {
        while (at < size && !isWordByte(static_cast<unsigned char>(text[at])))
            ++at;
        const std::size_t start = at;
        bool ascii = true;
        bool digits = true;
        bool upper = false;
        for (; at < size; ++at) {
            const auto c = static_cast<unsigned char>(text[at]);
            if (!isWordByte(c))
                break;
            ascii = ascii && c < 0x80;
            digits = digits && c >= '0' && c <= '9';
            upper = upper || (c >= 'A' && c <= 'Z');
        }
        if (start == at)
            return;
        if (at == size) { // it may go on in the next piece
            for (std::size_t i = start; i < at; ++i)
                appendToWord(static_cast<unsigned char>(text[i]));
            return;
        }
        const std::string_view word = text.substr(start, at - start);
        if (digits)
            continue;
        if (!ascii) {
            record(fold(word));
        } else if (upper) {
            m_folded.assign(word);
            for (char& c : m_folded)
                c = platform::asciiLower(c);
            record(m_folded);
        } else {
            record(word);
        }
    }
}

void WordIndex::appendToWord(unsigned char c) {
    if (c >= 0x80)
        m_wordAscii = false;
    if (c < '0' || c > '9')
        m_wordDigits = false;
    m_word += static_cast<char>(platform::asciiLower(c));
}

void WordIndex::breakWord() {
    if (m_word.empty())
        return;
    if (!m_wordDigits && m_wordAscii)
        record(m_word);
    else if (!m_wordDigits)
        record(fold(m_word));
    m_word.clear();
    m_wordAscii = true;
    m_wordDigits = true;
}

std::uint32_t WordIndex::find(std::string_view foldedWord, std::uint32_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.Word == 0)
            return static_cast<std::uint32_t>(i) | 0x80000000u;
        if (slot.Hash == hash && m_words[slot.Word - 1].Text == foldedWord)
            return static_cast<std::uint32_t>(i);
    }
}

void WordIndex::record(std::string_view foldedWord) {
    const std::uint32_t hash = hashOf(foldedWord);
    std::uint32_t at = find(foldedWord, hash);
    if (at & 0x80000000u) {
        if ((m_words.size() + 1) * 2 > m_slots.size()) {
            grow();
            at = find(foldedWord, hash);
        }
        m_words.push_back(Word{std::string(foldedWord), {}});
        m_slots[at & 0x7FFFFFFFu] = Slot{hash, static_cast<std::uint32_t>(m_words.size())};
    }
    std::vector<std::uint32_t>& pages = m_words[m_slots[at & 0x7FFFFFFFu].Word - 1].Pages;
    if (pages.empty() || pages.back() != m_page)
        pages.push_back(m_page);
}

void WordIndex::grow() {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.Word == 0)
            continue;
        std::size_t i = slot.Hash & mask;
        while (m_slots[i].Word != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

const std::vector<std::uint32_t>& WordIndex::pages(std::string_view foldedWord) const {
    static const std::vector<std::uint32_t> none;
    const std::uint32_t at = find(foldedWord, hashOf(foldedWord));
    return (at & 0x80000000u) ? none : m_words[m_slots[at].Word - 1].Pages;
}

int WordIndex::firstPage(std::string_view foldedWord, int firstPage) const {
    const std::vector<std::uint32_t>& list = pages(foldedWord);
    const auto it = std::lower_bound(list.begin(), list.end(),
                                     static_cast<std::uint32_t>(std::max(firstPage, 0)));
    return it == list.end() ? 0 : static_cast<int>(*it);
}

void WordIndex::clear() {
    m_words.clear();
    m_slots.assign(1024, Slot{});
    m_word.clear();
    m_wordAscii = true;
    m_wordDigits = true;
    m_page = 0;
}

// ---- WordIndexFeed ------------------------------------------------------------------------

WordIndexFeed::~WordIndexFeed() {
    if (!m_worker.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_worker.join();
}

// The text between two page marks goes in as one piece: a word continues over pieces, and a
// break is a non-word byte, so the index learns the same words on the same pages.
void WordIndexFeed::feed(WordIndex& index, const Batch& batch) {
    const std::string_view text = batch.Text;
    std::size_t at = 0;
    for (const PageMark& mark : batch.Pages) {
        index.add(text.substr(at, mark.Offset - at));
        index.beginPage(static_cast<int>(mark.Page));
        at = mark.Offset;
    }
    index.add(text.substr(at));
}

void WordIndexFeed::handOver() {
    if (m_noThread || (!m_worker.joinable() && !startWorker())) {
        feed(m_index, m_batch);
        m_batch.clear();
        return;
    }
    Batch next;
    {
        std::unique_lock lock(m_mutex);
        // A worker that falls behind holds the feeding back rather than heaping up text.
        m_progress.wait(lock, [&] { return m_waiting.size() < MaxWaiting; });
        raiseFailure();
        m_waiting.push_back(std::move(m_batch));
        if (!m_spare.empty()) {
            next = std::move(m_spare.back());
            m_spare.pop_back();
        }
    }
    m_wake.notify_one();
    m_batch = std::move(next);
    m_batch.clear();
    m_batch.Text.reserve(BatchBytes + BatchBytes / 4);
}

bool WordIndexFeed::startWorker() {
    try {
        m_spare.reserve(MaxWaiting + 1);
        m_worker = std::thread([this] {
            platform::adviseThreadHeap();
            platform::yieldToForegroundWork();
            work();
        });
        return true;
    } catch (const std::system_error&) {
        m_noThread = true; // no thread to spare: the feeding thread indexes as it goes
        return false;
    }
}

void WordIndexFeed::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || !m_waiting.empty(); });
        if (m_stop)
            return;
        Batch batch = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_busy = true;
        const bool failed = m_failure != nullptr; // the index is incomplete: stop feeding it
        lock.unlock();
        try {
            if (!failed)
                feed(m_index, batch);
        } catch (...) {
            lock.lock();
            if (!m_failure)
                m_failure = std::current_exception();
            lock.unlock();
        }
        batch.clear();
        lock.lock();
        m_busy = false;
        if (m_spare.size() < m_spare.capacity())
            m_spare.push_back(std::move(batch));
        m_progress.notify_all();
    }
}

void WordIndexFeed::raiseFailure() const {
    if (m_failure)
        std::rethrow_exception(m_failure);
}

const WordIndex& WordIndexFeed::index() const {
    if (m_worker.joinable()) {
        std::unique_lock lock(m_mutex);
        m_progress.wait(lock, [&] { return m_waiting.empty() && !m_busy; });
        raiseFailure();
    }
    // The worker is idle until the next hand-over, which only this thread makes.
    feed(m_index, m_batch);
    m_batch.clear();
    return m_index;
}

} // namespace quillon::surface
