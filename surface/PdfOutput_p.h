#pragma once

#include "platform/OutputFile.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillon::surface {

class DeflateWorkers;

// Writing PDF syntax into a byte string.
namespace pdf {

// A number with at most `decimals` decimals, trailing zeros left out ("12", "0.5", "-3.25").
void appendNumber(std::string& out, double value, int decimals = 2);
// A number given in hundredths ("1250" is "12.5").
void appendHundredths(std::string& out, long long hundredths);
// The value in hundredths, rounded.
inline long long hundredths(double value) {
    return static_cast<long long>(value * 100 + (value >= 0 ? 0.5 : -0.5));
}
// Text as a literal string: parentheses, backslashes and carriage returns escaped, other bytes
// as they stand.
void appendLiteral(std::string& out, std::string_view bytes);
// UTF-8 text as a text string: PDFDocEncoding when it is printable ASCII, else UTF-16BE with its
// byte order mark (readers show outline titles and document information from these).
void appendTextString(std::string& out, std::string_view utf8);
// A name object, "/" included: bytes outside the regular characters as #xx.
void appendName(std::string& out, std::string_view name);
// "n 0 R".
void appendReference(std::string& out, int object);

} // namespace pdf

// A PDF file as it is written: objects are numbered when reserved and written once each, in any
// order; commit adds the cross-reference stream and the trailer. Objects without a stream are
// packed into compressed object streams. The bytes reach the target through the program's one
// output rule (platform::OutputFile): beside it, replacing it only when commit succeeds; a device
// or FIFO is written to directly. After a failed write the output takes nothing more, and
// error() says what failed. Given workers, object streams are compressed on them and written
// once ready: the workers must outlive the output.
class PdfOutput {
public:
    explicit PdfOutput(std::string path, DeflateWorkers* workers = nullptr);
    ~PdfOutput();
    PdfOutput(const PdfOutput&) = delete;
    PdfOutput& operator=(const PdfOutput&) = delete;

    // Opens the output and writes the file header; false with error() set when it cannot.
    bool open();
    int reserve();
    // A whole object: the dictionary's entries (without the brackets and /Length) and the stream.
    void writeStream(int number, std::string_view entries, std::string_view data);
    // A whole object holding the text as it stands.
    void writeObject(int number, std::string_view text);
    // Objects whose text is made off this thread, packed into an object stream of their own:
    // make(i, out) appends the text of the object numbers[i]. With workers it runs on one of
    // them, before the stream is compressed there, and must only read what it holds.
    using MakeObject = std::function<void(std::size_t, std::string&)>;
    void writeObjectsLater(std::vector<int> numbers, MakeObject make);

    // Writes what is still packed, the cross-reference stream and the trailer, and replaces
    // the target with the file.
    bool commit(int catalog, int info);
    // Leaves the target as it was.
    void discard();

    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }

private:
    enum class Placed : std::uint8_t { Nowhere, InFile, Packed };
    struct Entry {
        std::uint64_t Offset = 0; // in the file, or the number of the object stream
        std::uint32_t Index = 0;  // in the object stream
        Placed Where = Placed::Nowhere;
    };
    // An object stream being made or compressed. The offset of its first object (/First) is
    // known once the stream is.
    struct PackedStream {
        int Number = 0;
        std::size_t Count = 0;
        std::shared_ptr<std::size_t> First;
        std::future<std::string> Stream;
    };

    void beginObject(int number);
    void endObject();
    void write(std::string_view bytes);
    void writePacked();
    // An object stream of the objects: numbered in the container, made by make (as for
    // writeObjectsLater), and written now or once the workers have compressed it.
    void writeObjectStream(std::vector<int> numbers, MakeObject make);
    // Writes the compressed object streams that are ready, in the order they were made; all of
    // them, waiting as needed, when `all`.
    void writeCompressed(bool all);
    void writeCompressedStream(const PackedStream& packed, std::string_view data);
    void fail(const std::string& path, const std::string& reason);
    void failOutput();
    void flush();

    std::string m_path;
    platform::OutputFile m_file;
    bool m_open = false;
    std::string m_buffer;
    std::uint64_t m_offset = 0;
    // By object number. A long listing's index makes a link object for every page number it
    // lists: in blocks, the table grows without being copied, and without the fresh memory of a
    // large block to fault in page by page.
    std::deque<Entry> m_entries;
    std::vector<std::pair<int, std::size_t>> m_packed; // number, offset in m_packedText
    std::string m_packedText;
    DeflateWorkers* m_workers = nullptr;
    std::deque<PackedStream> m_compressing;
    std::string m_error;
};

} // namespace quillon::surface
