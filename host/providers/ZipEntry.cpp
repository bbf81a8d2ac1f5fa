#include "host/providers/ZipEntry_p.h"

#include "platform/LargeBuffer.h"

#include <libdeflate.h>

#include <memory>

namespace quillon::host::providers {
namespace {

constexpr std::string_view EndSignature = "PK\x05\x06";
constexpr std::string_view Zip64LocatorSignature = "PK\x06\x07";
constexpr std::string_view EntrySignature = "PK\x01\x02";
constexpr std::string_view LocalSignature = "PK\x03\x04";
constexpr std::size_t EndSize = 22;
constexpr std::size_t Zip64LocatorSize = 20;
constexpr std::size_t EntrySize = 46;
constexpr std::size_t LocalSize = 30;
constexpr std::size_t LongestComment = 0xFFFF;
constexpr std::uint16_t Deflated = 8;
constexpr std::uint32_t Zip64Marker = 0xFFFFFFFF;

std::uint16_t u16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t u32(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(u16(bytes, at)) |
           static_cast<std::uint32_t>(u16(bytes, at + 2)) << 16;
}

// The offset of the end of central directory record: the last one with room for itself.
std::optional<std::size_t> endRecord(std::string_view package) {
    if (package.size() < EndSize)
        return std::nullopt;
    const std::size_t last = package.size() - EndSize;
    const std::size_t first = last > LongestComment ? last - LongestComment : 0;
    for (std::size_t at = last + 1; at-- > first;) {
        if (package.substr(at, EndSignature.size()) == EndSignature)
            return at;
    }
    return std::nullopt;
}

struct Entry {
    std::uint16_t Method = 0;
    std::uint32_t Crc = 0;
    std::uint32_t CompressedSize = 0;
    std::uint32_t Size = 0;
    std::uint32_t LocalHeader = 0;
};

// The one central directory entry named `name`, or empty when there is none, more than one,
// or the directory is zip64 or does not hold together.
std::optional<Entry> onlyEntryNamed(std::string_view package, std::string_view name) {
    const auto end = endRecord(package);
    if (!end)
        return std::nullopt;
    if (*end >= Zip64LocatorSize &&
        package.substr(*end - Zip64LocatorSize, Zip64LocatorSignature.size()) ==
            Zip64LocatorSignature)
        return std::nullopt;
    const std::size_t entries = u16(package, *end + 10);
    std::size_t at = u32(package, *end + 16);
    std::optional<Entry> found;
    for (std::size_t i = 0; i < entries; ++i) {
        if (at > package.size() || package.size() - at < EntrySize ||
            package.substr(at, EntrySignature.size()) != EntrySignature)
            return std::nullopt;
        const std::size_t nameLength = u16(package, at + 28);
        const std::size_t variable = nameLength + u16(package, at + 30) + u16(package, at + 32);
        if (package.size() - at - EntrySize < variable)
            return std::nullopt;
        if (package.substr(at + EntrySize, nameLength) == name) {
            if (found)
                return std::nullopt;
            found = Entry{u16(package, at + 10), u32(package, at + 16), u32(package, at + 20),
                          u32(package, at + 24), u32(package, at + 42)};
        }
        at += EntrySize + variable;
    }
    return found;
}

} // namespace

std::optional<std::string> inflateZipEntry(std::string_view package, std::string_view name,
                                           std::uint64_t size) {
    const std::optional<Entry> entry = onlyEntryNamed(package, name);
    if (!entry || entry->Method != Deflated || entry->Size != size || entry->Size == Zip64Marker ||
        entry->CompressedSize == Zip64Marker || entry->LocalHeader == Zip64Marker)
        return std::nullopt;
    const std::size_t local = entry->LocalHeader;
    if (local > package.size() || package.size() - local < LocalSize ||
        package.substr(local, LocalSignature.size()) != LocalSignature)
        return std::nullopt;
    const std::size_t data =
        local + LocalSize + u16(package, local + 26) + u16(package, local + 28);
    if (data > package.size() || package.size() - data < entry->CompressedSize)
        return std::nullopt;

    const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> decompressor(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!decompressor)
        return std::nullopt;
    std::string out = platform::largeBuffer(entry->Size);
    std::size_t inflated = 0;
    const libdeflate_result result =
        libdeflate_deflate_decompress(decompressor.get(), package.data() + data,
                                      entry->CompressedSize, out.data(), out.size(), &inflated);
    if (result != LIBDEFLATE_SUCCESS || inflated != out.size() ||
        libdeflate_crc32(0, out.data(), out.size()) != entry->Crc)
        return std::nullopt;
    return out;
}

} // namespace quillon::host::providers
