#include "host/providers/VbaCompression.h"

#include "host/providers/DocumentError.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace quillon::host::providers {
namespace {

constexpr std::size_t ChunkData = 4096;
// No real module comes near this; a hostile container could otherwise expand a thousandfold.
constexpr std::size_t MaximumDecompressed = std::size_t{64} << 20;
constexpr std::uint16_t RawChunkHeader = 0x3FFF; // size 4098, signature 0b011, raw

[[noreturn]] void damaged(std::string_view what, const std::string& detail) {
    raiseDocumentError(DocumentProblem::DamagedProject,
                       "the compressed " + std::string(what) + ": " + detail);
}

// Length and offset fields of a copy token depend on how much of the chunk is already out.
struct TokenLayout {
    unsigned BitCount;
    std::uint16_t LengthMask;
    std::size_t MaximumLength;
};

TokenLayout tokenLayout(std::size_t difference) {
    const unsigned bits = std::max(4u, static_cast<unsigned>(std::bit_width(difference - 1)));
    const auto mask = static_cast<std::uint16_t>(0xFFFFu >> bits);
    return {bits, mask, std::size_t{mask} + 3};
}

std::uint16_t readU16(std::string_view data, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(data[at]) |
                                      static_cast<unsigned char>(data[at + 1]) << 8);
}

// Decodes the token sequences of one compressed chunk's data into `out`.
void decompressChunk(std::string_view data, std::string& out, std::string_view what,
                     std::size_t chunkOffset) {
    const std::size_t start = out.size();
    std::size_t pos = 0;
    while (pos < data.size()) {
        const auto flags = static_cast<unsigned char>(data[pos++]);
        for (int bit = 0; bit < 8 && pos < data.size(); ++bit) {
            if ((flags & (1u << bit)) == 0) {
                if (out.size() - start >= ChunkData)
                    damaged(what, "chunk at offset " + std::to_string(chunkOffset) +
                                      " decompresses to more than 4096 bytes");
                out.push_back(data[pos++]);
                continue;
            }
            if (pos + 2 > data.size())
                damaged(what, "chunk at offset " + std::to_string(chunkOffset) +
                                  " ends inside a copy token");
            const std::uint16_t token = readU16(data, pos);
            pos += 2;
            const std::size_t difference = out.size() - start;
            if (difference == 0)
                damaged(what, "chunk at offset " + std::to_string(chunkOffset) +
                                  " starts with a copy token");
            const TokenLayout layout = tokenLayout(difference);
            const std::size_t length = (token & layout.LengthMask) + 3u;
            const std::size_t offset = (token >> (16 - layout.BitCount)) + 1u;
            if (offset > difference)
                damaged(what, "chunk at offset " + std::to_string(chunkOffset) +
                                  " copies from before its start");
            if (difference + length > ChunkData)
                damaged(what, "chunk at offset " + std::to_string(chunkOffset) +
                                  " decompresses to more than 4096 bytes");
            // Source and target may overlap: copy byte by byte.
            std::size_t from = out.size() - offset;
            for (std::size_t i = 0; i < length; ++i)
                out.push_back(out[from + i]);
        }
    }
}

// Finds earlier positions with the same three bytes through hash chains; the search visits
// candidates nearest first, so the longest match at the smallest distance wins, as in the
// format's own matching routine.
class MatchFinder {
public:
    explicit MatchFinder(std::string_view chunk)
        : m_chunk(chunk)
        , m_previous(chunk.size(), -1) {
        m_head.fill(-1);
    }

    // Registers every position before `position` not yet seen.
    void advanceTo(std::size_t position) {
        for (; m_inserted < position; ++m_inserted) {
            if (m_inserted + 3 > m_chunk.size())
                continue;
            const unsigned h = hash(m_inserted);
            m_previous[m_inserted] = m_head[h];
            m_head[h] = static_cast<int>(m_inserted);
        }
    }

    // Longest match for the bytes at `position` (length 0 when none of 3 or more).
    std::pair<std::size_t, std::size_t> longest(std::size_t position, std::size_t maximum) const {
        std::size_t bestLength = 0;
        std::size_t bestOffset = 0;
        if (position + 3 > m_chunk.size())
            return {0, 0};
        const std::size_t limit = std::min(maximum, m_chunk.size() - position);
        int steps = 256;
        for (int c = m_head[hash(position)]; c >= 0 && steps-- > 0; c = m_previous[c]) {
            const auto candidate = static_cast<std::size_t>(c);
            std::size_t length = 0;
            while (length < limit && m_chunk[candidate + length] == m_chunk[position + length])
                ++length;
            if (length > bestLength) {
                bestLength = length;
                bestOffset = position - candidate;
                if (length == limit)
                    break;
            }
        }
        return {bestLength >= 3 ? bestLength : 0, bestOffset};
    }

private:
    unsigned hash(std::size_t at) const {
        const auto a = static_cast<unsigned char>(m_chunk[at]);
        const auto b = static_cast<unsigned char>(m_chunk[at + 1]);
        const auto c = static_cast<unsigned char>(m_chunk[at + 2]);
        return ((a << 10) ^ (b << 5) ^ c) & 0x7FFF;
    }

    std::string_view m_chunk;
    std::array<int, 0x8000> m_head{};
    std::vector<int> m_previous;
    std::size_t m_inserted = 0;
};

void appendU16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

std::string compressChunkData(std::string_view chunk) {
    std::string out;
    MatchFinder finder(chunk);
    std::size_t pos = 0;
    while (pos < chunk.size()) {
        const std::size_t flagAt = out.size();
        out.push_back(0);
        unsigned char flags = 0;
        for (int bit = 0; bit < 8 && pos < chunk.size(); ++bit) {
            finder.advanceTo(pos);
            const TokenLayout layout = tokenLayout(std::max<std::size_t>(pos, 1));
            const auto [length, offset] = pos == 0 ? std::pair<std::size_t, std::size_t>{0, 0}
                                                   : finder.longest(pos, layout.MaximumLength);
            if (length == 0) {
                out.push_back(chunk[pos++]);
                continue;
            }
            flags |= static_cast<unsigned char>(1u << bit);
            const auto token =
                static_cast<std::uint16_t>(((offset - 1) << (16 - layout.BitCount)) | (length - 3));
            appendU16(out, token);
            pos += length;
        }
        out[flagAt] = static_cast<char>(flags);
    }
    return out;
}

} // namespace

std::string decompressContainer(std::string_view container, std::string_view what) {
    if (container.empty() || container[0] != 0x01)
        damaged(what, "data does not start with the signature byte 1");
    std::string out;
    out.reserve(container.size() * 3);
    std::size_t pos = 1;
    while (pos < container.size()) {
        if (pos + 2 > container.size())
            damaged(what, "data ends inside a chunk header at offset " + std::to_string(pos));
        const std::uint16_t header = readU16(container, pos);
        const std::size_t size = (header & 0x0FFFu) + 3u;
        if (((header >> 12) & 0x7u) != 0x3u)
            damaged(what, "chunk at offset " + std::to_string(pos) + " has a wrong signature");
        if (pos + size > container.size())
            damaged(what, "chunk at offset " + std::to_string(pos) + " of " + std::to_string(size) +
                              " bytes runs past the end of its " +
                              std::to_string(container.size()) + " bytes");
        if (out.size() > MaximumDecompressed)
            damaged(what, "data decompresses to more than 64 MB");
        const std::string_view data = container.substr(pos + 2, size - 2);
        if (header & 0x8000u) {
            decompressChunk(data, out, what, pos);
        } else {
            if (size != ChunkData + 2)
                damaged(what,
                        "raw chunk at offset " + std::to_string(pos) + " is not 4096 bytes long");
            out.append(data);
        }
        pos += size;
    }
    return out;
}

std::string compressContainer(std::string_view data) {
    std::string out(1, '\x01');
    for (std::size_t start = 0; start < data.size(); start += ChunkData) {
        const std::string_view chunk = data.substr(start, ChunkData);
        std::string compressed = compressChunkData(chunk);
        if (compressed.size() <= ChunkData) {
            appendU16(out, static_cast<std::uint16_t>(0xB000u | (compressed.size() + 2 - 3)));
            out += compressed;
        } else {
            // Incompressible: a raw chunk always holds 4096 bytes, padded with zeros.
            appendU16(out, RawChunkHeader);
            out.append(chunk);
            out.append(ChunkData - chunk.size(), '\0');
        }
    }
    return out;
}

} // namespace quillon::host::providers
