#include "host/providers/DocumentStorage_p.h"

#include "host/providers/DocumentError.h"
#include "host/providers/ZipEntry_p.h"
#include "platform/LargeBuffer.h"
#include "platform/Unicode.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile-zip.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>

#include <mutex>

namespace quillon::host::providers {
namespace {

void initialiseGsf() {
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        // Damaged documents are reported through our own messages; libgsf's warnings about
        // them would only repeat them on standard error.
        for (const char* domain :
             {static_cast<const char*>(nullptr), "libgsf:msole", "libgsf:zip", "libgsf"})
            g_log_set_handler(
                domain,
                static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                                            G_LOG_LEVEL_CRITICAL),
                [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    });
}

// A zip entry of at least this size is inflated in one piece rather than through libgsf.
constexpr std::uint64_t ZipInflatedDirectly = 256 * 1024;

GsfInfile* asInfile(void* p) {
    return static_cast<GsfInfile*>(p);
}

} // namespace

struct DocumentStorage::Node {
    explicit Node(GsfInfile* infile)
        : Root(infile) {}
    ~Node() { g_object_unref(Root); }
    GsfInfile* Root;
};

DocumentStorage::DocumentStorage(std::shared_ptr<const std::string> bytes,
                                 std::shared_ptr<Node> root, void* infile, Format format,
                                 std::string path)
    : m_bytes(std::move(bytes))
    , m_root(std::move(root))
    , m_infile(infile)
    , m_format(format)
    , m_path(std::move(path)) {}

DocumentStorage::~DocumentStorage() {
    g_object_unref(asInfile(m_infile));
}

std::unique_ptr<DocumentStorage> DocumentStorage::open(std::shared_ptr<const std::string> bytes,
                                                       Format format) {
    initialiseGsf();
    GsfInput* input = gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes->data()),
                                           static_cast<gsf_off_t>(bytes->size()), FALSE);
    GError* error = nullptr;
    GsfInfile* infile = format == Format::CompoundFile ? gsf_infile_msole_new(input, &error)
                                                       : gsf_infile_zip_new(input, &error);
    g_object_unref(input);
    if (!infile) {
        const std::string reason = error && error->message ? error->message : "unknown error";
        if (error)
            g_error_free(error);
        raiseDocumentError(
            DocumentProblem::DamagedContainer,
            std::string(format == Format::CompoundFile ? "the compound file" : "the zip package") +
                " cannot be read (" + reason + ")");
    }
    auto root = std::make_shared<Node>(infile);
    g_object_ref(infile);
    return std::unique_ptr<DocumentStorage>(
        new DocumentStorage(std::move(bytes), root, infile, format, std::string()));
}

const std::vector<std::optional<std::string>>& DocumentStorage::children() const {
    // libgsf finds a compound file's child by index walking a list, so the names are asked for
    // once, not for every lookup.
    if (!m_children) {
        std::vector<std::optional<std::string>> names;
        const int count = gsf_infile_num_children(asInfile(m_infile));
        for (int i = 0; i < count; ++i) {
            const char* name = gsf_infile_name_by_index(asInfile(m_infile), i);
            names.push_back(name ? std::optional<std::string>(name) : std::nullopt);
        }
        m_children = std::move(names);
    }
    return *m_children;
}

std::vector<std::string> DocumentStorage::childNames() const {
    std::vector<std::string> names;
    for (const std::optional<std::string>& name : children())
        names.push_back(name.value_or(""));
    return names;
}

int DocumentStorage::childIndex(std::string_view name) const {
    const std::vector<std::optional<std::string>>& names = children();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] && platform::equalsIgnoreCase(*names[i], name))
            return static_cast<int>(i);
    }
    return -1;
}

bool DocumentStorage::hasChild(std::string_view name) const {
    return childIndex(name) >= 0;
}

std::unique_ptr<DocumentStorage> DocumentStorage::folder(std::string_view name) const {
    const int index = childIndex(name);
    if (index < 0)
        return nullptr;
    GsfInput* child = gsf_infile_child_by_index(asInfile(m_infile), index);
    if (!child)
        raiseDocumentError(DocumentProblem::DamagedContainer,
                           "the storage \"" + std::string(name) +
                               "\" cannot be read (its sectors are not where the allocation "
                               "table says)");
    if (!GSF_IS_INFILE(child) || gsf_infile_num_children(GSF_INFILE(child)) < 0) {
        g_object_unref(child);
        return nullptr;
    }
    return std::unique_ptr<DocumentStorage>(new DocumentStorage(
        m_bytes, m_root, child, m_format,
        m_path + children()[static_cast<std::size_t>(index)].value_or("") + "/"));
}

std::shared_ptr<void> DocumentStorage::openStream(std::string_view name, std::size_t limit,
                                                  int& index) const {
    index = childIndex(name);
    if (index < 0)
        return nullptr;
    GsfInput* child = gsf_infile_child_by_index(asInfile(m_infile), index);
    if (!child)
        raiseDocumentError(DocumentProblem::DamagedContainer,
                           "the stream \"" + std::string(name) +
                               "\" cannot be read (its sectors are not where the allocation "
                               "table says)");
    std::shared_ptr<void> guard(child, [](void* p) { g_object_unref(p); });
    if (GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0)
        return nullptr;
    const gsf_off_t size = gsf_input_size(child);
    if (size < 0 || static_cast<std::uint64_t>(size) > limit)
        raiseDocumentError(DocumentProblem::DamagedContainer,
                           "the stream \"" + std::string(name) + "\" claims " +
                               std::to_string(size) + " bytes, more than the document can hold");
    return guard;
}

std::optional<StreamView> DocumentStorage::streamView(std::string_view name,
                                                      std::size_t limit) const {
    if (m_format == Format::CompoundFile) {
        // A compound file's stream reads in one piece straight from the container's bytes when
        // its sectors follow one another, into libgsf's own buffer when not: no copy of ours.
        // libgsf reads it all or nothing; when nothing, reading it piece by piece says how far
        // it gets.
        int index = -1;
        std::shared_ptr<void> child = openStream(name, limit, index);
        if (!child)
            return std::nullopt;
        const gsf_off_t size = gsf_input_size(static_cast<GsfInput*>(child.get()));
        if (size == 0)
            return StreamView(nullptr, {});
        if (const guint8* data = gsf_input_read(static_cast<GsfInput*>(child.get()),
                                                static_cast<std::size_t>(size), nullptr)) {
            // The bytes may be the container's own: the view keeps them alive with the stream.
            struct Owner {
                std::shared_ptr<const std::string> Container;
                std::shared_ptr<void> Stream;
            };
            return StreamView(std::make_shared<const Owner>(Owner{m_bytes, std::move(child)}),
                              std::string_view(reinterpret_cast<const char*>(data),
                                               static_cast<std::size_t>(size)));
        }
    }
    std::optional<std::string> bytes = stream(name, limit);
    if (!bytes)
        return std::nullopt;
    auto owner = std::make_shared<const std::string>(std::move(*bytes));
    const std::string_view view(*owner);
    return StreamView(std::move(owner), view);
}

std::optional<std::string> DocumentStorage::stream(std::string_view name, std::size_t limit) const {
    int index = -1;
    const std::shared_ptr<void> guard = openStream(name, limit, index);
    if (!guard)
        return std::nullopt;
    GsfInput* child = static_cast<GsfInput*>(guard.get());
    const gsf_off_t size = gsf_input_size(child);
    if (m_format == Format::Zip && static_cast<std::uint64_t>(size) >= ZipInflatedDirectly) {
        std::optional<std::string> inflated =
            inflateZipEntry(*m_bytes, m_path + *children()[static_cast<std::size_t>(index)],
                            static_cast<std::uint64_t>(size));
        if (inflated)
            return inflated;
    }
    std::string data = platform::largeBuffer(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < data.size()) {
        const std::size_t piece = std::min<std::size_t>(data.size() - done, 1 << 16);
        if (!gsf_input_read(child, piece, reinterpret_cast<guint8*>(data.data() + done)))
            raiseDocumentError(DocumentProblem::DamagedContainer,
                               "the stream \"" + std::string(name) + "\" breaks off after " +
                                   std::to_string(done) + " of its " + std::to_string(size) +
                                   " bytes");
        done += piece;
    }
    return data;
}

} // namespace quillon::host::providers
