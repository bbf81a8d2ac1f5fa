#include "surface/DeflateWorkers_p.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

using namespace quillon::surface;

namespace {

// qUncompress takes the zlib stream after the expected size, four bytes big-endian.
std::string inflated(const std::string& stream, std::size_t size) {
    QByteArray data(4, '\0');
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<char>((size >> (8 * (3 - i))) & 0xFF);
    data.append(stream.data(), static_cast<qsizetype>(stream.size()));
    const QByteArray out = qUncompress(data);
    return std::string(out.constData(), static_cast<std::size_t>(out.size()));
}

std::string sample(int n) {
    std::string text;
    for (int i = 0; i < 50 + n % 300; ++i)
        text += "Page " + std::to_string(n) + " line " + std::to_string(i) + "\n";
    return text;
}

} // namespace

// Workers sleep between tasks and are woken only as needed: tasks handed over one at a time,
// in bursts, and while earlier results are claimed must all come back, each its own bytes.
TEST(DeflateWorkers, everyTaskCompletesWithItsOwnBytesHoweverTheyArrive) {
    for (const unsigned threads : {1u, 2u, 4u}) {
        DeflateWorkers workers(threads);
        std::vector<std::future<std::string>> results;
        for (int n = 0; n < 600; ++n) {
            results.push_back(workers.compress([n] { return sample(n); }));
            if (n % 50 == 49) // claim some while more arrive
                results[static_cast<std::size_t>(n - 20)].wait();
        }
        for (int n = 0; n < 600; ++n) {
            const std::string expected = sample(n);
            ASSERT_EQ(inflated(results[static_cast<std::size_t>(n)].get(), expected.size()),
                      expected)
                << "task " << n << " with " << threads << " threads";
        }
    }
}
