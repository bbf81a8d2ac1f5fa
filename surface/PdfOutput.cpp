#include "surface/PdfOutput_p.h"

#include "surface/DeflateWorkers_p.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace quillon::surface {
namespace pdf {
namespace {

constexpr char Hex[] = "0123456789ABCDEF";

bool isRegular(unsigned char c) {
    if (c <= 0x20 || c >= 0x7F)
        return false;
    switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%':
    case '#':
        return false;
    default:
        return true;
    }
}

void appendUtf16(std::string& out, char32_t c) {
    const auto unit = [&out](char32_t u) {
        out += static_cast<char>(u >> 8);
        out += static_cast<char>(u & 0xFF);
    };
    if (c >= 0x10000) {
        c -= 0x10000;
        unit(0xD800 + (c >> 10));
        unit(0xDC00 + (c & 0x3FF));
    } else {
        unit(c);
    }
}

// The UTF-8 character at text[pos], moving pos past it; a bad byte gives U+FFFD.
char32_t decode(std::string_view text, std::size_t& pos) {
    const auto b0 = static_cast<unsigned char>(text[pos++]);
    if (b0 < 0x80)
        return b0;
    const int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
    if (extra < 0 || pos + static_cast<std::size_t>(extra) > text.size())
        return 0xFFFD;
    char32_t c = b0 & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        const auto b = static_cast<unsigned char>(text[pos]);
        if ((b & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (b & 0x3F);
        ++pos;
    }
    return c > 0x10FFFF || (c >= 0xD800 && c < 0xE000) ? 0xFFFD : c;
}

} // namespace

// Scaled to a whole number of the last decimal's units and written with integer conversions:
// a page holds thousands of numbers, and formatting floating point is many times slower.
void appendNumber(std::string& out, double value, int decimals) {
    static constexpr long long Scale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    decimals = std::clamp(decimals, 0, 6);
    if (!std::isfinite(value) || std::fabs(value) > 1e12)
        value = 0;
    long long units = std::llround(value * static_cast<double>(Scale[decimals]));
    if (units < 0) {
        out += '-';
        units = -units;
    }
    char buffer[32];
    const long long whole = units / Scale[decimals];
    long long fraction = units % Scale[decimals];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, whole);
    if (fraction != 0) {
        int digits = decimals;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        *end++ = '.';
        for (int i = digits - 1; i >= 0; --i) {
            end[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        end += digits;
    }
    out.append(buffer, static_cast<std::size_t>(end - buffer));
}

void appendHundredths(std::string& out, long long hundredths) {
    char buffer[32];
    char* at = buffer;
    if (hundredths < 0) {
        *at++ = '-';
        hundredths = -hundredths;
    }
    const auto fraction = static_cast<int>(hundredths % 100);
    at = std::to_chars(at, buffer + sizeof buffer, hundredths / 100).ptr;
    if (fraction != 0) {
        *at++ = '.';
        *at++ = static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0)
            *at++ = static_cast<char>('0' + fraction % 10);
    }
    out.append(buffer, static_cast<std::size_t>(at - buffer));
}

void appendLiteral(std::string& out, std::string_view bytes) {
    out += '(';
    for (char c : bytes) {
        switch (c) {
        case '(':
        case ')':
        case '\\':
            out += '\\';
            out += c;
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    out += ')';
}

void appendTextString(std::string& out, std::string_view utf8) {
    bool plain = true;
    for (char c : utf8)
        plain =
            plain && static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
    if (plain) {
        appendLiteral(out, utf8);
        return;
    }
    std::string utf16 = "\xFE\xFF";
    for (std::size_t pos = 0; pos < utf8.size();)
        appendUtf16(utf16, decode(utf8, pos));
    appendLiteral(out, utf16);
}

void appendName(std::string& out, std::string_view name) {
    out += '/';
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (isRegular(byte)) {
            out += c;
        } else {
            out += '#';
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        }
    }
}

void appendReference(std::string& out, int object) {
    char buffer[16];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, object);
    out.append(buffer, static_cast<std::size_t>(end - buffer));
    out += " 0 R";
}

} // namespace pdf

namespace {

// Written to the file a megabyte at a time.
constexpr std::size_t FlushSize = std::size_t{1} << 20;
// An object stream holds this many objects, or about this many bytes, at most.
constexpr std::size_t PackedObjects = 200;
constexpr std::size_t PackedBytes = 64 * 1024;

} // namespace

PdfOutput::PdfOutput(std::string path, DeflateWorkers* workers)
    : m_path(std::move(path))
    , m_entries(1)
    , m_workers(workers) {}

PdfOutput::~PdfOutput() {
    discard();
}

void PdfOutput::fail(const std::string& path, const std::string& reason) {
    if (m_error.empty())
        m_error = "Cannot write the PDF file '" + path + "': " + reason;
}

// The output has discarded what it held by now.
void PdfOutput::failOutput() {
    fail(m_file.error().Path, m_file.error().Reason);
    m_open = false;
}

bool PdfOutput::open() {
    if (!m_file.open(m_path)) {
        failOutput();
        return false;
    }
    m_open = true;
    m_buffer.reserve(FlushSize + FlushSize / 4);
    // The comment's bytes above 127 tell transfer programs that the file is binary.
    write("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    return true;
}

int PdfOutput::reserve() {
    m_entries.emplace_back();
    return static_cast<int>(m_entries.size() - 1);
}

void PdfOutput::beginObject(int number) {
    m_entries.at(static_cast<std::size_t>(number)) =
        Entry{m_offset + m_buffer.size(), 0, Placed::InFile};
    char buffer[16];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
    m_buffer.append(buffer, static_cast<std::size_t>(end - buffer));
    m_buffer += " 0 obj\n";
}

void PdfOutput::endObject() {
    write("\nendobj\n");
}

void PdfOutput::write(std::string_view bytes) {
    if (failed())
        return;
    if (m_buffer.size() + bytes.size() > FlushSize && !m_buffer.empty())
        flush();
    if (bytes.size() >= FlushSize) {
        if (!m_file.write(bytes))
            failOutput();
        m_offset += bytes.size();
        return;
    }
    m_buffer.append(bytes);
}

void PdfOutput::flush() {
    if (!m_open || failed() || m_buffer.empty())
        return;
    if (!m_file.write(m_buffer))
        failOutput();
    m_offset += m_buffer.size();
    m_buffer.clear();
}

void PdfOutput::writeStream(int number, std::string_view entries, std::string_view data) {
    beginObject(number);
    std::string head = "<<";
    head += entries;
    head += "/Length ";
    pdf::appendNumber(head, static_cast<double>(data.size()));
    head += ">>stream\n";
    write(head);
    write(data);
    write("\nendstream");
    endObject();
}

// Objects without a stream go into object streams of their own, compressed: thousands of link
// annotations and page dictionaries repeat themselves, and take a tenth of the room so.
void PdfOutput::writeObject(int number, std::string_view text) {
    m_entries.at(static_cast<std::size_t>(number)) =
        Entry{0, static_cast<std::uint32_t>(m_packed.size()), Placed::Packed};
    m_packed.emplace_back(number, m_packedText.size());
    m_packedText.append(text);
    m_packedText += '\n';
    if (m_packed.size() >= PackedObjects || m_packedText.size() >= PackedBytes)
        writePacked();
}

void PdfOutput::writePacked() {
    if (m_packed.empty())
        return;
    std::vector<int> numbers;
    std::vector<std::size_t> ends;
    numbers.reserve(m_packed.size());
    ends.reserve(m_packed.size());
    for (std::size_t i = 0; i < m_packed.size(); ++i) {
        numbers.push_back(m_packed[i].first);
        ends.push_back(i + 1 < m_packed.size() ? m_packed[i + 1].second : m_packedText.size());
    }
    auto text = std::make_shared<std::string>(std::move(m_packedText));
    m_packed.clear();
    m_packedText = std::string();
    // Each object's text ends with its newline, which the stream adds itself.
    writeObjectStream(std::move(numbers),
                      [text, ends = std::move(ends)](std::size_t i, std::string& out) {
                          const std::size_t start = i == 0 ? 0 : ends[i - 1];
                          out.append(*text, start, ends[i] - start - 1);
                      });
}

void PdfOutput::writeObjectsLater(std::vector<int> numbers, MakeObject make) {
    if (!numbers.empty())
        writeObjectStream(std::move(numbers), std::move(make));
}

void PdfOutput::writeObjectStream(std::vector<int> numbers, MakeObject make) {
    const int container = reserve();
    for (std::size_t i = 0; i < numbers.size(); ++i)
        m_entries.at(static_cast<std::size_t>(numbers[i])) = Entry{
            static_cast<std::uint64_t>(container), static_cast<std::uint32_t>(i), Placed::Packed};
    const std::size_t count = numbers.size();
    auto first = std::make_shared<std::size_t>(0);
    // The offsets of the objects, then the objects, each on a line of its own.
    auto stream = [numbers = std::move(numbers), make = std::move(make), first] {
        std::string objects;
        std::string index;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            pdf::appendNumber(index, numbers[i]);
            index += ' ';
            pdf::appendNumber(index, static_cast<double>(objects.size()));
            index += ' ';
            make(i, objects);
            objects += '\n';
        }
        *first = index.size();
        index += objects;
        return index;
    };
    if (!m_workers) {
        const std::string bytes = stream();
        writeCompressedStream(PackedStream{container, count, first, {}},
                              DeflateWorkers::deflate(bytes));
        return;
    }
    // A page of the index holds hundreds of links: made and compressed here, their object
    // streams would cost the writer more than the page's contents.
    writeCompressed(false);
    m_compressing.push_back(PackedStream{container, count, first, m_workers->compress(stream)});
}

void PdfOutput::writeCompressedStream(const PackedStream& packed, std::string_view data) {
    std::string entries = "/Type/ObjStm/N ";
    pdf::appendNumber(entries, static_cast<double>(packed.Count));
    entries += "/First ";
    pdf::appendNumber(entries, static_cast<double>(*packed.First));
    entries += "/Filter/FlateDecode";
    writeStream(packed.Number, entries, data);
}

void PdfOutput::writeCompressed(bool all) {
    // In order, and short of the end only beyond a few still compressing, waiting if need be:
    // never earlier because a worker happened to be quick, so where each lands in the file does
    // not depend on the workers' timing and the same document always makes the same file.
    constexpr std::size_t CompressingAhead = 4;
    const std::size_t keep = all ? 0 : CompressingAhead;
    while (m_compressing.size() > keep) {
        PackedStream& front = m_compressing.front();
        // The future's result makes the stream's making, /First included, visible here.
        const std::string data = front.Stream.get();
        writeCompressedStream(front, data);
        m_compressing.pop_front();
    }
}

// The cross-reference stream: for each object its kind (1 in the file, 2 in an object stream),
// its offset or object stream, and its place in that stream; also the trailer's entries.
bool PdfOutput::commit(int catalog, int info) {
    if (!m_open || failed())
        return false;
    // Every number reserved names an object, even one that was never needed; object streams
    // still being compressed hold numbers of their own, and so do those made by this loop.
    writeCompressed(true);
    const std::size_t reserved = m_entries.size();
    for (std::size_t i = 1; i < reserved; ++i)
        if (m_entries[i].Where == Placed::Nowhere)
            writeObject(static_cast<int>(i), "null");
    writePacked();
    writeCompressed(true);
    const int self = reserve();
    const std::uint64_t start = m_offset + m_buffer.size();
    m_entries[static_cast<std::size_t>(self)] = Entry{start, 0, Placed::InFile};
    int offsetBytes = 1;
    while (offsetBytes < 8 && (start >> (8 * offsetBytes)) != 0)
        ++offsetBytes;
    std::string table;
    table.reserve(m_entries.size() * static_cast<std::size_t>(3 + offsetBytes));
    const auto put = [&table](std::uint64_t value, int bytes) {
        for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
            table += static_cast<char>((value >> shift) & 0xFF);
    };
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        put(i == 0 ? 0 : entry.Where == Placed::InFile ? 1 : 2, 1);
        put(entry.Offset, offsetBytes);
        put(i == 0 ? 0xFFFF : entry.Index, 2);
    }
    std::string entries = "/Type/XRef/Size ";
    pdf::appendNumber(entries, static_cast<double>(m_entries.size()));
    entries += "/W[1 " + std::to_string(offsetBytes) + " 2]/Root ";
    pdf::appendReference(entries, catalog);
    entries += "/Info ";
    pdf::appendReference(entries, info);
    entries += "/Filter/FlateDecode";
    writeStream(self, entries, DeflateWorkers::deflate(table));
    std::string end = "startxref\n";
    pdf::appendNumber(end, static_cast<double>(start));
    end += "\n%%EOF\n";
    write(end);
    flush();
    if (failed())
        return false;
    m_open = false;
    if (!m_file.commit()) {
        failOutput();
        return false;
    }
    return true;
}

void PdfOutput::discard() {
    m_compressing.clear();
    m_file.discard();
    m_open = false;
}

} // namespace quillon::surface
