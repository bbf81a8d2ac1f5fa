#include "surface/PdfOutput_p.h"

#include <QFileInfo>
#include <QSaveFile>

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

void appendNumber(std::string& out, double value, int decimals) {
    if (!std::isfinite(value))
        value = 0;
    char buffer[64];
    const double rounded = std::nearbyint(value);
    // Most numbers on a page are whole: those go out without the work of a fraction.
    if (std::fabs(value - rounded) < 0.5 * std::pow(10.0, -decimals) && std::fabs(rounded) < 1e15) {
        const auto [end, ec] =
            std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(rounded));
        out.append(buffer, end);
        return;
    }
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    char* last = end;
    while (last > buffer && last[-1] == '0')
        --last;
    if (last > buffer && last[-1] == '.')
        --last;
    if (last - buffer == 2 && buffer[0] == '-' && buffer[1] == '0')
        out += '0';
    else
        out.append(buffer, last);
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
    out.append(buffer, end);
    out += " 0 R";
}

} // namespace pdf

namespace {

// Written to the file a megabyte at a time.
constexpr std::size_t FlushSize = std::size_t{1} << 20;

} // namespace

PdfOutput::PdfOutput(std::string path)
    : m_path(std::move(path))
    , m_offsets(1, 0) {}

PdfOutput::~PdfOutput() {
    discard();
}

void PdfOutput::fail(const QString& reason) {
    if (m_error.empty())
        m_error = "Cannot write the PDF file '" + m_path + "': " + reason.toStdString();
}

bool PdfOutput::open() {
    const QString path = QString::fromStdString(m_path);
    if (QFileInfo(path).isDir()) {
        fail(QStringLiteral("it is a folder"));
        return false;
    }
    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        fail(m_file->errorString());
        m_file.reset();
        return false;
    }
    m_buffer.reserve(FlushSize + FlushSize / 4);
    // The comment's bytes above 127 tell transfer programs that the file is binary.
    write("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    return true;
}

int PdfOutput::reserve() {
    m_offsets.push_back(0);
    return static_cast<int>(m_offsets.size() - 1);
}

void PdfOutput::beginObject(int number) {
    m_offsets.at(static_cast<std::size_t>(number)) = m_offset + m_buffer.size();
    char buffer[16];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
    m_buffer.append(buffer, end);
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
        if (m_file->write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()))
            fail(m_file->errorString());
        m_offset += bytes.size();
        return;
    }
    m_buffer.append(bytes);
}

void PdfOutput::flush() {
    if (!m_file || failed() || m_buffer.empty())
        return;
    if (m_file->write(m_buffer.data(), static_cast<qint64>(m_buffer.size())) !=
        static_cast<qint64>(m_buffer.size()))
        fail(m_file->errorString());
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

void PdfOutput::writeObject(int number, std::string_view text) {
    beginObject(number);
    write(text);
    endObject();
}

bool PdfOutput::commit(int catalog, int info) {
    if (!m_file || failed())
        return false;
    // Every number reserved names an object, even one that was never needed.
    for (std::size_t i = 1; i < m_offsets.size(); ++i)
        if (m_offsets[i] == 0)
            writeObject(static_cast<int>(i), "null");
    const std::uint64_t start = m_offset + m_buffer.size();
    std::string table = "xref\n0 ";
    pdf::appendNumber(table, static_cast<double>(m_offsets.size()));
    table += "\n0000000000 65535 f\r\n";
    char line[21];
    for (std::size_t i = 1; i < m_offsets.size(); ++i) {
        std::snprintf(line, sizeof line, "%010llu 00000 n\r\n",
                      static_cast<unsigned long long>(m_offsets[i]));
        table.append(line, 20);
    }
    table += "trailer\n<</Size ";
    pdf::appendNumber(table, static_cast<double>(m_offsets.size()));
    table += "/Root ";
    pdf::appendReference(table, catalog);
    table += "/Info ";
    pdf::appendReference(table, info);
    table += ">>\nstartxref\n";
    pdf::appendNumber(table, static_cast<double>(start));
    table += "\n%%EOF\n";
    write(table);
    flush();
    if (failed() || !m_file->commit()) {
        fail(m_file->errorString());
        m_file.reset();
        return false;
    }
    m_file.reset();
    return true;
}

void PdfOutput::discard() {
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
}

} // namespace quillon::surface
