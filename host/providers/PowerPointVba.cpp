#include "host/providers/OfficeDocument.h"

#include "host/providers/DocumentError.h"

#include <zlib.h>

#include <cstdint>
#include <map>
#include <set>

// The VBA project of a PowerPoint 97-2003 presentation (MS-PPT): Current User names the last
// edit; the chain of edits builds the persist directory; the document container's
// VBAInfoAtom names the persist object holding the project's compound file.
namespace quillon::host::providers {
namespace {

enum : std::uint16_t {
    DocumentContainerType = 0x03E8,
    VbaInfoContainerType = 0x03FF,
    VbaInfoAtomType = 0x0400,
    DocInfoListType = 0x07D0,
    CurrentUserAtomType = 0x0FF6,
    UserEditAtomType = 0x0FF5,
    PersistDirectoryType = 0x1772,
    VbaProjectStorageType = 0x1011,
};

constexpr std::size_t HeaderSize = 8;
constexpr std::size_t MaximumInflated = std::size_t{256} << 20;

[[noreturn]] void damaged(const std::string& detail) {
    raiseDocumentError(DocumentProblem::DamagedContainer, "PowerPoint Document stream: " + detail);
}

std::uint32_t readU32(std::string_view data, std::size_t at) {
    if (at > data.size() || data.size() - at < 4)
        damaged("a field at offset " + std::to_string(at) + " lies past the end of the stream");
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t{static_cast<unsigned char>(data[at + i])} << (8 * i);
    return value;
}

struct RecordHeader {
    unsigned Version;
    unsigned Instance;
    std::uint16_t Type;
    std::size_t Begin; // of the body
    std::size_t End;
};

RecordHeader readHeader(std::string_view data, std::size_t at, std::size_t limit) {
    if (at > limit || limit - at < HeaderSize)
        damaged("a record header at offset " + std::to_string(at) + " runs past its container");
    const std::uint32_t first = readU32(data, at);
    const std::uint32_t length = readU32(data, at + 4);
    RecordHeader h{first & 0xFu, (first >> 4) & 0xFFFu, static_cast<std::uint16_t>(first >> 16),
                   at + HeaderSize, 0};
    if (length > limit - h.Begin)
        damaged("the record at offset " + std::to_string(at) + " claims " + std::to_string(length) +
                " bytes, past the end of its container");
    h.End = h.Begin + length;
    return h;
}

// The first child record of the type inside [begin, end), or nothing.
std::optional<RecordHeader> findChild(std::string_view data, std::size_t begin, std::size_t end,
                                      std::uint16_t type) {
    for (std::size_t at = begin; at + HeaderSize <= end;) {
        const RecordHeader h = readHeader(data, at, end);
        if (h.Type == type)
            return h;
        at = h.End;
    }
    return std::nullopt;
}

// persist id -> stream offset, newest edit first; older edits never override.
std::map<std::uint32_t, std::uint32_t>
persistDirectory(std::string_view data, std::uint32_t currentEdit, std::uint32_t& documentRef) {
    std::map<std::uint32_t, std::uint32_t> directory;
    std::set<std::uint32_t> visited;
    bool first = true;
    for (std::uint32_t edit = currentEdit; edit != 0 || first;) {
        if (!visited.insert(edit).second)
            damaged("the chain of edits loops back to offset " + std::to_string(edit));
        const RecordHeader user = readHeader(data, edit, data.size());
        if (user.Type != UserEditAtomType || user.End - user.Begin < 20)
            damaged("no edit record at offset " + std::to_string(edit));
        if (first)
            documentRef = readU32(data, user.Begin + 16);
        first = false;
        const std::uint32_t directoryAt = readU32(data, user.Begin + 12);
        const RecordHeader dir = readHeader(data, directoryAt, data.size());
        if (dir.Type != PersistDirectoryType)
            damaged("no persist directory at offset " + std::to_string(directoryAt));
        for (std::size_t at = dir.Begin; at + 4 <= dir.End;) {
            const std::uint32_t entry = readU32(data, at);
            const std::uint32_t id = entry & 0xFFFFFu;
            const std::uint32_t count = entry >> 20;
            at += 4;
            if (count > (dir.End - at) / 4)
                damaged("a persist directory entry at offset " + std::to_string(at - 4) +
                        " runs past its record");
            for (std::uint32_t k = 0; k < count; ++k, at += 4)
                directory.emplace(id + k, readU32(data, at));
        }
        edit = readU32(data, user.Begin + 8);
    }
    return directory;
}

// The storage inflated as a stream, so a storage cut short gives what it holds, padded to the
// size it claims, with endsEarly saying how far it went; any other damage is refused.
std::string inflate(std::string_view compressed, std::uint32_t expected, std::string& endsEarly) {
    // zlib cannot expand data more than about a thousandfold: a larger claim is a lie.
    if (expected > MaximumInflated || expected / 1100 > compressed.size())
        damaged("the compressed VBA storage claims " + std::to_string(expected) + " bytes");
    std::string out(expected, '\0');
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        damaged("zlib cannot start");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z.avail_in = static_cast<uInt>(compressed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int result = Z_OK;
    while (result == Z_OK && z.avail_out > 0)
        result = ::inflate(&z, Z_NO_FLUSH);
    const std::size_t produced = out.size() - z.avail_out;
    const bool inputUsedUp = z.avail_in == 0;
    inflateEnd(&z);
    if (result == Z_STREAM_END && produced == expected)
        return out;
    const std::string detail = "the compressed VBA storage is damaged (zlib result " +
                               std::to_string(result) + ", " + std::to_string(produced) + " of " +
                               std::to_string(expected) + " bytes)";
    // Cut short: the stream stopped for want of input, or ended before the size it claims.
    const bool cutShort =
        (result == Z_BUF_ERROR && inputUsedUp) || (result == Z_STREAM_END && produced < expected);
    if (!cutShort || produced == 0)
        damaged(detail);
    endsEarly = detail;
    return out;
}

} // namespace

std::optional<PowerPointStorage> powerPointVbaStorage(std::string_view document,
                                                      std::string_view currentUser) {
    const RecordHeader user = readHeader(currentUser, 0, currentUser.size());
    if (user.Type != CurrentUserAtomType || user.End - user.Begin < 12)
        raiseDocumentError(DocumentProblem::DamagedContainer,
                           "the Current User stream holds no current user record");
    const std::uint32_t currentEdit = readU32(currentUser, user.Begin + 8);

    std::uint32_t documentRef = 0;
    const auto directory = persistDirectory(document, currentEdit, documentRef);
    const auto persistOffset = [&](std::uint32_t id) {
        const auto found = directory.find(id);
        if (found == directory.end())
            damaged("persist object " + std::to_string(id) + " is not in the persist directory");
        return found->second;
    };

    const RecordHeader doc = readHeader(document, persistOffset(documentRef), document.size());
    if (doc.Type != DocumentContainerType)
        damaged("the document record is missing");
    const auto list = findChild(document, doc.Begin, doc.End, DocInfoListType);
    if (!list)
        return std::nullopt;
    const auto info = findChild(document, list->Begin, list->End, VbaInfoContainerType);
    if (!info)
        return std::nullopt;
    const auto atom = findChild(document, info->Begin, info->End, VbaInfoAtomType);
    if (!atom || atom->End - atom->Begin < 8)
        return std::nullopt;
    if (readU32(document, atom->Begin + 4) == 0)
        return std::nullopt; // fHasMacros off

    const RecordHeader storage =
        readHeader(document, persistOffset(readU32(document, atom->Begin)), document.size());
    if (storage.Type != VbaProjectStorageType)
        damaged("the VBA storage record is missing");
    const std::string_view body = document.substr(storage.Begin, storage.End - storage.Begin);
    if (storage.Instance == 0)
        return PowerPointStorage{std::string(body), {}};
    PowerPointStorage inflated;
    inflated.Bytes = inflate(body.substr(4), readU32(body, 0), inflated.EndsEarly);
    return inflated;
}

} // namespace quillon::host::providers
