#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A folder of a compound file or of a zip package, read through libgsf. Children are matched
// without regard to case, as the formats' own names are. Not to be shared between threads.
namespace quillon::host::providers {

// A stream's bytes, valid while the view lives. The bytes may be read on any thread, but the view
// must be destroyed on the thread that reads the storage: it may hold libgsf's objects.
class StreamView {
public:
    StreamView(std::shared_ptr<const void> owner, std::string_view bytes)
        : m_owner(std::move(owner))
        , m_bytes(bytes) {}
    std::string_view bytes() const { return m_bytes; }

private:
    std::shared_ptr<const void> m_owner;
    std::string_view m_bytes;
};

class DocumentStorage {
public:
    enum class Format { CompoundFile, Zip };

    ~DocumentStorage();
    DocumentStorage(const DocumentStorage&) = delete;
    DocumentStorage& operator=(const DocumentStorage&) = delete;

    // Opens the bytes, which the storage keeps alive. Raises DocumentError (DamagedContainer)
    // when libgsf cannot read them as that format.
    static std::unique_ptr<DocumentStorage> open(std::shared_ptr<const std::string> bytes,
                                                 Format format);

    // The children's names (UTF-8), in the container's order.
    std::vector<std::string> childNames() const;
    bool hasChild(std::string_view name) const;
    // The child folder, or null when there is none of that name or it is a stream. Raises
    // DocumentError (DamagedContainer) when libgsf cannot open it.
    std::unique_ptr<DocumentStorage> folder(std::string_view name) const;
    // The child stream's bytes, or empty when there is none of that name. Raises DocumentError
    // (DamagedContainer) when the stream cannot be read or is larger than `limit`.
    std::optional<std::string> stream(std::string_view name, std::size_t limit) const;
    // The same, read without a copy where the container allows.
    std::optional<StreamView> streamView(std::string_view name, std::size_t limit) const;

    // The size limit for any one stream of the container.
    std::size_t containerSize() const { return m_bytes->size(); }

private:
    struct Node;
    DocumentStorage(std::shared_ptr<const std::string> bytes, std::shared_ptr<Node> root,
                    void* infile, Format format, std::string path);
    int childIndex(std::string_view name) const;
    // The child stream, checked against `limit`, or null when there is no stream of that name.
    std::shared_ptr<void> openStream(std::string_view name, std::size_t limit, int& index) const;
    const std::vector<std::optional<std::string>>& children() const;

    std::shared_ptr<const std::string> m_bytes;
    std::shared_ptr<Node> m_root; // keeps the container open
    void* m_infile;               // GsfInfile of this folder, one reference held
    Format m_format;
    std::string m_path; // of a zip folder: the entry names' prefix, "" or ending in '/'
    mutable std::optional<std::vector<std::optional<std::string>>> m_children; // names, by index
};

} // namespace quillon::host::providers
