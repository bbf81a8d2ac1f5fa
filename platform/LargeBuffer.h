#pragma once

#include <cstddef>
#include <string>

namespace quillon::platform {

// A string of size zero bytes whose memory the system may back with huge pages where it offers
// them: a buffer of megabytes is then faulted in a few times rather than once per small page.
std::string largeBuffer(std::size_t size);

// Sets the C library's allocator up for a process that builds a large document in one go, once,
// before the work starts: freed memory is kept for reuse instead of being handed back and
// faulted in again, and the heap grows in large steps whose first one may be backed by huge
// pages. A first touch of a small page costs microseconds on virtual machines, and an export of
// a large project touches tens of thousands of them.
void prepareHeapForLargeWork();
// The processors this process may run on: its affinity (taskset), else the machine's.
unsigned usableProcessors();

// Advises the memory the calling thread allocates from for huge pages too; for the threads that
// read and decode documents side by side.
void adviseThreadHeap();

// Makes the calling thread background work: where fewer processors than busy threads are to be
// had, the scheduler runs the thread that lays the job out first, and the helpers that compress,
// write and index what it made take the time left over. For threads that start on their own.
void yieldToForegroundWork();

} // namespace quillon::platform
