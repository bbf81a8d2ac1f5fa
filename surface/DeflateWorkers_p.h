#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillon::surface {

// Compresses byte strings in the zlib format (PDF's FlateDecode) on threads of its own, several
// at once; each result is claimed through its future, so the caller writes them in its own order.
// Without threads (none asked for, or none to be had) compress works on the caller's thread.
// A worker that finishes a task takes the next one waiting: the caller wakes a sleeping worker
// only when none is at work or tasks pile up, since each wake costs it a system call and often
// its processor.
class DeflateWorkers {
public:
    // threads 0: as many as the processors the process may run on allow, less one for the caller,
    // at most four.
    explicit DeflateWorkers(unsigned threads = 0);
    ~DeflateWorkers();
    DeflateWorkers(const DeflateWorkers&) = delete;
    DeflateWorkers& operator=(const DeflateWorkers&) = delete;

    // Runs the preparation (which makes the bytes, on the worker) and compresses what it gives.
    std::future<std::string> compress(std::function<std::string()> prepare);

    std::size_t threads() const { return m_threads.size(); }

    static std::string deflate(const std::string& bytes);

private:
    void run();

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::deque<std::packaged_task<std::string()>> m_tasks;
    unsigned m_sleeping = 0; // workers waiting for a task
    unsigned m_waking = 0;   // of those, woken and not yet at work
    unsigned m_working = 0;  // workers running a task
    bool m_stopping = false;
};

} // namespace quillon::surface
