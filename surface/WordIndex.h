#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quillon::surface {

// The words printed on each page, for finding the pages a name occurs on without scanning
// them. A word is a run of letters, digits and underscores (any non-ASCII character counts as a
// letter); words are kept case-folded. Numbers are left out: names never are numbers, and a
// listing's line numbers would fill the index. Every word of a long listing passes through
// here, so the table is a flat open-addressing one.
class WordIndex {
public:
    void beginPage(int page) { m_page = static_cast<std::uint32_t>(page); }
    // Feeds text in reading order; a word may continue over several calls.
    void add(std::string_view text);
    // Ends the word being read (at a line end or a gap between pieces of text).
    void breakWord();

    // The first page at or after firstPage holding the (folded) word, or 0.
    int firstPage(std::string_view foldedWord, int firstPage) const;
    // Ascending pages holding the (folded) word; empty when none.
    const std::vector<std::uint32_t>& pages(std::string_view foldedWord) const;
    void clear();

    static bool isWordByte(unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c >= 0x80;
    }
    static std::string fold(std::string_view word);
    // Whether the index holds the word (it leaves numbers out).
    static bool indexes(std::string_view word);

private:
    struct Word {
        std::string Text;
        std::vector<std::uint32_t> Pages;
    };
    struct Slot {
        std::uint32_t Hash = 0;
        std::uint32_t Word = 0; // index + 1 into m_words; 0 for an empty slot
    };

    void appendToWord(unsigned char c);
    void record(std::string_view foldedWord);
    std::uint32_t find(std::string_view foldedWord, std::uint32_t hash) const;
    void grow();

    std::vector<Word> m_words;
    std::vector<Slot> m_slots = std::vector<Slot>(1024);
    std::string m_word;
    std::string m_folded; // scratch for folding a word
    bool m_wordAscii = true;
    bool m_wordDigits = true;
    std::uint32_t m_page = 0;
};

// A WordIndex filled on a thread of its own: the words of a long listing cost the thread that
// lays out pages a tenth of its time, yet are read only when an index of names is made. The
// feeding calls only gather the text; full batches go to the worker, which feeds them to the
// index in the same order, so the index holds what feeding it directly would have given. The
// feeding and the reading belong to one thread (the document's owner).
class WordIndexFeed {
public:
    WordIndexFeed() = default;
    ~WordIndexFeed();
    WordIndexFeed(const WordIndexFeed&) = delete;
    WordIndexFeed& operator=(const WordIndexFeed&) = delete;

    // As WordIndex::beginPage, add and breakWord. A failure of the worker (memory) is raised
    // here or by index().
    void beginPage(int page) {
        m_batch.Pages.push_back(PageMark{m_batch.Text.size(), static_cast<std::uint32_t>(page)});
    }
    void add(std::string_view text) {
        m_batch.Text.append(text);
        if (m_batch.Text.size() >= BatchBytes)
            handOver();
    }
    // Any byte that is not part of a word ends the word being read, as breakWord does.
    void breakWord() { m_batch.Text += ' '; }

    // The index with everything fed so far; waits for the worker to catch up.
    const WordIndex& index() const;

private:
    static constexpr std::size_t BatchBytes = std::size_t{64} << 10;
    static constexpr std::size_t MaxWaiting = 8; // batches handed over and not yet indexed

    struct PageMark {
        std::size_t Offset; // into the batch's text: the page begins before this byte
        std::uint32_t Page;
    };
    struct Batch {
        std::string Text;
        std::vector<PageMark> Pages;
        void clear() {
            Text.clear();
            Pages.clear();
        }
    };

    static void feed(WordIndex& index, const Batch& batch);
    void handOver();
    bool startWorker();
    void work();
    void raiseFailure() const;

    mutable WordIndex m_index;
    mutable Batch m_batch; // being gathered by the feeding thread
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_progress; // a batch was indexed
    std::condition_variable m_wake;             // a batch was handed over, or the end came
    std::deque<Batch> m_waiting;
    std::vector<Batch> m_spare; // indexed batches, their buffers kept for reuse
    bool m_busy = false;
    bool m_stop = false;
    bool m_noThread = false;
    std::exception_ptr m_failure;
    std::thread m_worker; // last: started when the first batch is full, joined first
};

} // namespace quillon::surface
