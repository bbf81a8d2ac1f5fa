/*
 * Drives a format's writer over a document's pages, on the calling thread or through a wrapper
 * that leaves the writing to one worker thread. In the pipeline the caller puts the table entries
 * gained since the page before into a job and queues it; the worker takes whole batches, adds
 * those entries to the inner writer's tables and then writes each page. One mutex guards the queue
 * and the flags of both sides. A failure ends the worker and reaches the caller from its next
 * writePage or from finish.
 */
#include "surface/ExportWriter.h"

#include "platform/LargeBuffer.h"
#include "surface/ExportTables_p.h"
#include "surface/HtmlWriter.h"
#include "surface/PdfWriter.h"
#include "surface/PrintSurface.h"
#include "surface/RtfWriter.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace quillon::surface {

ExportWriter::ExportWriter()
    : m_tables(std::make_unique<ExportTables>()) {}

// Defined here, where ExportTables is a complete type: the header only declares it, and the
// unique_ptr needs it whole to delete it.
ExportWriter::~ExportWriter() = default;

const ExportTables& ExportWriter::tables(const Document& document) {
    // Once the tables are handed over, the worker appends to them, and reading the document here
    // would race with the thread still building it.
    if (!m_tablesHandedOver)
        m_tables->catchUp(document);
    return *m_tables;
}

// The job's thread hands closed pages over, with what the document's tables gained since the
// page before; one thread of the pipeline's own writes them in order. Waking a thread costs a
// system call: the writer is woken for a batch of pages, and the job only when it waits for
// room.
class PipelinedWriter final : public ExportWriter {
public:
    explicit PipelinedWriter(std::unique_ptr<ExportWriter> writer)
        : m_writer(std::move(writer)) {}

    // A std::thread that is still joinable ends the program when destroyed, so it is joined before
    // the members go.
    ~PipelinedWriter() override { stop(true); }

    bool begin() override {
        if (!m_writer->begin())
            return failed(m_writer->errorText());
        m_writer->m_tablesHandedOver = true;
        try {
            m_thread = std::thread([this] {
                platform::adviseThreadHeap();
                platform::yieldToForegroundWork();
                run();
            });
        } catch (const std::system_error&) {
            m_writer->m_tablesHandedOver = false; // no thread to be had: write pages here
        }
        return true;
    }

    bool writePage(const Document& document, const Page& page) override {
        if (!m_thread.joinable()) {
            if (!m_writer->writePage(document, page))
                return failed(m_writer->errorText());
            m_written.fetch_add(1, std::memory_order_release);
            return true;
        }
        Job job{&document, &page, {}};
        // Copied before the lock is taken, so the worker is not held up by it. If the first page
        // brings fonts 0 and 1, m_handedOver.Fonts becomes 2 and the next job's copy starts at
        // font 2.
        job.Additions.copyNew(document, m_handedOver);
        std::unique_lock lock(m_mutex);
        // At 32 waiting pages the caller blocks. A failure ends the wait too, since the worker
        // takes no more pages after one.
        if (m_queue.size() >= QueueDepth && !m_writerFailed) {
            m_jobWaits = true;
            m_roomMade.wait(lock, [&] { return m_queue.size() < QueueDepth || m_writerFailed; });
            m_jobWaits = false;
        }
        if (m_writerFailed) {
            // writerFailed calls stop, which locks the same mutex: holding it here would deadlock.
            lock.unlock();
            return writerFailed();
        }
        m_queue.push_back(std::move(job));
        // Seven waiting pages wake no one, the eighth does. A smaller rest at the end is written
        // when stop sets m_closing.
        const bool wake = m_writerWaits && m_queue.size() >= WakeBatch;
        lock.unlock();
        if (wake)
            m_pagesWaiting.notify_one();
        return true;
    }

    bool finish(const Document& document) override {
        // The join in stop gives the inner writer back to this thread, with the queued pages
        // written before its finish runs.
        if (!stop(false))
            return writerFailed();
        return m_writer->finish(document) || failed(m_writer->errorText());
    }

    void cancel() override {
        stop(true);
        m_writer->cancel();
    }

    // Every writer reads a page only while it writes it; what it keeps for later, it copies.
    std::size_t pagesWritten() const override { return m_written.load(std::memory_order_acquire); }

private:
    // Pages waiting at most; pages stay in the document anyway, so this only keeps the writer
    // from falling far behind.
    static constexpr std::size_t QueueDepth = 32;
    static constexpr std::size_t WakeBatch = 8;

    struct Job {
        const Document* Source = nullptr;
        const Page* Written = nullptr;
        ExportTables Additions;
    };

    void run() {
        std::deque<Job> batch;
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                if (m_queue.size() < WakeBatch && !m_closing) {
                    m_writerWaits = true;
                    m_pagesWaiting.wait(lock,
                                        [&] { return m_queue.size() >= WakeBatch || m_closing; });
                    m_writerWaits = false;
                }
                // Closing with pages left still writes them; closing with none ends the thread.
                // m_abandon is looked at only here, so a batch already taken is written to its end
                // unless a page fails.
                if (m_abandon || m_queue.empty())
                    return;
                // The swap empties the whole queue at once, so pages are written without the lock
                // while the caller fills it again.
                batch.swap(m_queue);
                if (m_jobWaits)
                    m_roomMade.notify_one();
            }
            for (Job& job : batch)
                if (!write(job))
                    return;
            batch.clear();
        }
    }

    bool write(Job& job) {
        bool written = false;
        std::exception_ptr exception;
        try {
            // The entries go in first because the writer looks them up by number while it writes
            // the page. An exception is kept for the caller: one that left the thread's function
            // would end the program.
            m_writer->m_tables->append(std::move(job.Additions));
            written = m_writer->writePage(*job.Source, *job.Written);
            if (written)
                m_written.fetch_add(1, std::memory_order_release);
        } catch (...) {
            exception = std::current_exception();
        }
        if (!written) {
            std::lock_guard lock(m_mutex);
            m_writerFailed = true;
            m_exception = exception;
            m_queue.clear();
            if (m_jobWaits)
                m_roomMade.notify_one();
        }
        return written;
    }

    // Ends the thread: after the pages waiting are written, or at once when abandoned. False
    // when the writer failed.
    bool stop(bool abandon) {
        if (m_thread.joinable()) {
            {
                std::lock_guard lock(m_mutex);
                m_closing = true;
                m_abandon = m_abandon || abandon;
                m_pagesWaiting.notify_one();
            }
            m_thread.join();
        }
        // Read without the lock: after the join no other thread writes it.
        return !m_writerFailed;
    }

    // The writer's failure, as the writer words it; an exception it raised goes on from here.
    bool writerFailed() {
        stop(true);
        if (m_exception)
            std::rethrow_exception(std::exchange(m_exception, nullptr));
        return failed(m_writer->errorText());
    }

    std::unique_ptr<ExportWriter> m_writer;
    ExportTables::Counts m_handedOver;
    std::thread m_thread;
    // Guards what follows.
    std::mutex m_mutex;
    std::condition_variable m_pagesWaiting;
    std::condition_variable m_roomMade;
    std::deque<Job> m_queue;
    bool m_writerWaits = false;
    bool m_jobWaits = false;
    bool m_closing = false;
    bool m_abandon = false;
    bool m_writerFailed = false;
    std::exception_ptr m_exception;
    std::atomic<std::size_t> m_written{0};
};

std::unique_ptr<ExportWriter> pipelined(std::unique_ptr<ExportWriter> writer) {
    if (!writer)
        return nullptr;
    return std::make_unique<PipelinedWriter>(std::move(writer));
}

std::unique_ptr<ExportWriter> makeExportWriter(ExportFormat format,
                                               const ExportSettings& settings) {
    switch (format) {
    case ExportFormat::HtmlPlain:
    case ExportFormat::Html:
        return std::make_unique<HtmlWriter>(settings.Path);
    case ExportFormat::HtmlPaged:
    case ExportFormat::HtmlPagedNavigation:
        return std::make_unique<PagedHtmlWriter>(settings);
    case ExportFormat::Rtf:
        return std::make_unique<RtfWriter>(settings.Path);
    case ExportFormat::Pdf:
        return std::make_unique<PdfWriter>(settings.Path);
    }
    // Reached for a number that is none of the enumerators, which a cast can produce.
    return nullptr;
}

bool exportDocument(const Document& document, ExportFormat format, const ExportSettings& settings,
                    std::string* error) {
    const std::unique_ptr<ExportWriter> writer = makeExportWriter(format, settings);
    // A format without a writer counts as success: nothing is written and *error stays as it was.
    if (!writer)
        return true;
    bool written = writer->begin();
    for (auto page = document.pages().begin(); written && page != document.pages().end(); ++page)
        written = writer->writePage(document, *page);
    written = written && writer->finish(document);
    if (!written) {
        if (error)
            *error = writer->errorText();
        writer->cancel();
    }
    return written;
}

} // namespace quillon::surface
