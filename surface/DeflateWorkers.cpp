#include "surface/DeflateWorkers_p.h"

#include "platform/LargeBuffer.h"

#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <new>
#include <system_error>

namespace quillon::surface {
namespace {

// Level 1 of 12: compressing is most of what a PDF export's helpers do, and a listing's pages
// come out some 7% larger than at level 3 and 15% larger than at level 6, in far less time; on
// two processors the export of the largest corpus documents takes 7% less time than at level 3.
// Text of many near-identical dictionaries (object streams) hardly differs in size at all.
constexpr int Level = 1;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const {
        libdeflate_free_compressor(compressor);
    }
};

// One compressor per thread: it holds some hundreds of kilobytes of tables, made once.
libdeflate_compressor* threadCompressor() {
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor;
    if (!compressor)
        compressor.reset(libdeflate_alloc_compressor(Level));
    if (!compressor)
        throw std::bad_alloc();
    return compressor.get();
}

} // namespace

std::string DeflateWorkers::deflate(const std::string& bytes) {
    libdeflate_compressor* compressor = threadCompressor();
    // Compressed into the thread's own room, then copied at its size: the room for the worst
    // case would otherwise be cleared and allocated for every stream.
    thread_local std::unique_ptr<char[]> room;
    thread_local std::size_t roomSize = 0;
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor, bytes.size());
    if (bound > roomSize) {
        room = std::make_unique_for_overwrite<char[]>(bound);
        roomSize = bound;
    }
    const std::size_t size =
        libdeflate_zlib_compress(compressor, bytes.data(), bytes.size(), room.get(), bound);
    return std::string(room.get(), size);
}

DeflateWorkers::DeflateWorkers(unsigned threads) {
    if (threads == 0)
        threads = std::min(4u, platform::usableProcessors() - 1);
    for (unsigned i = 0; i < threads; ++i) {
        try {
            // A worker's memory is a page or two of bytes at a time: its arena stays on small
            // pages (no adviseThreadHeap), which would otherwise make each one huge.
            m_threads.emplace_back([this] {
                platform::yieldToForegroundWork();
                run();
            });
        } catch (const std::system_error&) {
            break; // the ones running share the work, or the caller does it all
        }
    }
}

DeflateWorkers::~DeflateWorkers() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_work.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

std::future<std::string> DeflateWorkers::compress(std::function<std::string()> prepare) {
    std::packaged_task<std::string()> task(
        [prepare = std::move(prepare)] { return deflate(prepare()); });
    std::future<std::string> result = task.get_future();
    if (m_threads.empty()) {
        task();
        return result;
    }
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        const unsigned busy = m_working + m_waking;
        if (m_sleeping > m_waking && (busy == 0 || m_tasks.size() > 1)) {
            ++m_waking;
            wake = true;
        }
    }
    if (wake)
        m_work.notify_one();
    return result;
}

void DeflateWorkers::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        while (!m_stopping && m_tasks.empty()) {
            ++m_sleeping;
            m_work.wait(lock);
            --m_sleeping;
            if (m_waking > 0)
                --m_waking;
        }
        if (m_tasks.empty())
            return;
        std::packaged_task<std::string()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        ++m_working;
        lock.unlock();
        task();
        lock.lock();
        --m_working;
    }
}

} // namespace quillon::surface
