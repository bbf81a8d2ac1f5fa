/*
 * Turns the bytes of an Office document into its VBA project plus the host application it belongs
 * to. The leading signature picks one of two routes. A zip package is walked through its
 * relationship parts, from the package root to the main part and from there to the VBA part, which
 * is itself a compound file. A compound file is told apart by the streams and folders at its root,
 * and the project is read from a host-specific folder, from a storage embedded in the PowerPoint
 * stream, or from the root itself. Whatever the route, readVbaProject does the final reading, and
 * failures are raised through raiseDocumentError.
 */
#include "host/providers/OfficeDocument.h"

#include "host/providers/DocumentError.h"
#include "host/providers/DocumentStorage_p.h"
#include "host/providers/VbaProjectReader.h"
#include "platform/Unicode.h"

#include <vector>

namespace quillon::host::providers {
namespace {

// Both signatures are built from plain literals, so their length is found by looking for the
// terminating zero; a signature holding a zero byte would be cut short there and need an explicit
// length.
constexpr std::string_view CompoundSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::string_view ZipSignature = "PK\x03\x04";
// 256 MiB, the limit passed along for each part read from a package.
constexpr std::size_t MaximumPart = std::size_t{256} << 20;

// One entry of a relationship part. Target is kept as written, so it has to go through resolvePart
// with the folder of the source part before it can name a part.
struct Relationship {
    std::string Type;
    std::string Target;
    bool External = false;
};

// Works in a single pass and never looks at its own output again, so "&amp;lt;" becomes "&lt;" and
// not "<". Anything outside the five named entities, numeric references included, is copied
// unchanged.
std::string decodeEntities(std::string_view text) {
    static const std::pair<std::string_view, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [entity, c] : entities) {
            if (text.substr(i, entity.size()) == entity) {
                out.push_back(c);
                i += entity.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out.push_back(text[i++]);
    }
    return out;
}

// The value of attribute `name` inside one start tag, or empty.
std::string attribute(std::string_view tag, std::string_view name) {
    for (std::size_t at = tag.find(name); at != std::string_view::npos;
         at = tag.find(name, at + 1)) {
        // The name must follow white space and be followed by an equals sign, or the search moves
        // on. Looking for "Target" in a tag that starts with TargetMode="External" hits that
        // attribute first, finds 'M' where '=' is needed and continues to the real one.
        const bool wordStart = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\t' ||
                                          tag[at - 1] == '\r' || tag[at - 1] == '\n');
        std::size_t p = at + name.size();
        while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\t'))
            ++p;
        if (!wordStart || p >= tag.size() || tag[p] != '=')
            continue;
        ++p;
        while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\t'))
            ++p;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\''))
            continue;
        const char quote = tag[p];
        const std::size_t end = tag.find(quote, p + 1);
        // An unclosed value counts as a missing attribute.
        if (end == std::string_view::npos)
            return {};
        return decodeEntities(tag.substr(p + 1, end - p - 1));
    }
    return {};
}

std::vector<Relationship> parseRelationships(std::string_view xml) {
    std::vector<Relationship> list;
    for (std::size_t at = xml.find("<Relationship"); at != std::string_view::npos;
         at = xml.find("<Relationship", at + 1)) {
        const std::size_t end = xml.find('>', at);
        if (end == std::string_view::npos)
            break;
        const std::string_view tag = xml.substr(at, end - at);
        // "<Relationship" is 13 characters long, so index 13 holds the character after the element
        // name; white space there separates the entry from longer names that begin the same way.
        if (tag.size() > 13 && tag[13] != ' ' && tag[13] != '\t' && tag[13] != '\r' &&
            tag[13] != '\n')
            continue; // <Relationships>
        list.push_back({attribute(tag, "Type"), attribute(tag, "Target"),
                        platform::equalsIgnoreCase(attribute(tag, "TargetMode"), "External")});
    }
    return list;
}

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// A part name relative to the package root, with "." and ".." resolved.
std::string resolvePart(std::string_view baseFolder, std::string_view target) {
    // A leading slash makes the target absolute within the package, and the base folder is
    // ignored. Otherwise the two are joined directly, which is why baseFolder has to be empty or
    // end in a slash, as folderOf returns it.
    std::string joined = !target.empty() && target.front() == '/'
                             ? std::string(target.substr(1))
                             : std::string(baseFolder) + std::string(target);
    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (pos <= joined.size()) {
        std::size_t slash = joined.find('/', pos);
        if (slash == std::string::npos)
            slash = joined.size();
        const std::string part = joined.substr(pos, slash - pos);
        // With base "xl/" and target "../custom/a.bin" the steps are xl, .., custom, a.bin, giving
        // "custom/a.bin". A ".." at the root is dropped, so the result cannot climb above the
        // package.
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = slash + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

// Keeps the trailing slash: "xl/workbook.xml" gives "xl/", and a part at the root gives an empty
// string.
std::string folderOf(std::string_view part) {
    const std::size_t slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// A stream of the package by its part name, matching each step without regard to case.
std::optional<std::string> packagePart(const DocumentStorage& root, std::string_view name) {
    std::unique_ptr<DocumentStorage> owned;
    const DocumentStorage* folder = &root;
    std::size_t pos = 0;
    for (std::size_t slash = name.find('/'); slash != std::string_view::npos;
         slash = name.find('/', pos)) {
        // The new folder is opened through the old one before the assignment releases the old one,
        // so a folder must stay usable after its parent object is gone.
        owned = folder->folder(name.substr(pos, slash - pos));
        if (!owned)
            return std::nullopt;
        folder = owned.get();
        pos = slash + 1;
    }
    return folder->stream(name.substr(pos), MaximumPart);
}

// Finds the first internal relationship of a part whose type ends in typeTail. The relationships
// of "xl/workbook.xml" are in "xl/_rels/workbook.xml.rels"; an empty part name yields
// "_rels/.rels", those of the package. A missing relationship part and a missing entry both give
// nothing.
std::optional<Relationship> relationshipOf(const DocumentStorage& root, std::string_view part,
                                           std::string_view typeTail) {
    const std::string folder = folderOf(part);
    const std::string relsName =
        folder + "_rels/" + std::string(part.substr(folder.size())) + ".rels";
    const auto xml = packagePart(root, relsName);
    if (!xml)
        return std::nullopt;
    for (Relationship& r : parseRelationships(*xml)) {
        // Only the end of the type is compared because the leading namespace differs between
        // variants of the format. The slash in the tail keeps a longer last segment from matching.
        // External targets are skipped since they name no part of this package.
        if (!r.External && endsWith(r.Type, typeTail))
            return std::move(r);
    }
    return std::nullopt;
}

// The folder or file name decides, without regard to case, and the tests run in order, so a name
// containing "workbook" is Excel even below "word/".
OfficeHost hostOfPart(std::string_view part) {
    const std::string lower = platform::toLowerUtf8(part);
    if (lower.starts_with("xl/") || lower.find("workbook") != std::string::npos)
        return OfficeHost::Excel;
    if (lower.starts_with("word/") || lower.find("document.") != std::string::npos)
        return OfficeHost::Word;
    if (lower.starts_with("ppt/") || lower.find("presentation") != std::string::npos)
        return OfficeHost::PowerPoint;
    return OfficeHost::Unknown;
}

// Takes the bytes by value so that they can be moved into the shared buffer without another copy.
VbaProject projectOfCompoundBytes(std::string bytes) {
    if (bytes.size() < CompoundSignature.size() ||
        std::string_view(bytes).substr(0, CompoundSignature.size()) != CompoundSignature)
        raiseDocumentError(DocumentProblem::DamagedContainer,
                           "the VBA project part is not a compound file");
    const auto storage =
        DocumentStorage::open(std::make_shared<const std::string>(std::move(bytes)),
                              DocumentStorage::Format::CompoundFile);
    return readVbaProject(*storage);
}

// A storage cut short often still holds the whole project: what can be read of it is, with a
// warning; what cannot is refused with the damage found.
VbaProject projectOfPowerPointStorage(PowerPointStorage storage) {
    if (storage.EndsEarly.empty())
        return projectOfCompoundBytes(std::move(storage.Bytes));
    VbaProject project;
    try {
        project = projectOfCompoundBytes(std::move(storage.Bytes));
    } catch (const DocumentError&) {
        // The reader's own error is replaced by the earlier damage, which is the cause. EndsEarly
        // is still intact here, as only Bytes was moved from.
        raiseDocumentError(DocumentProblem::DamagedContainer,
                           "PowerPoint Document stream: " + storage.EndsEarly);
    }
    project.Warnings.push_back("the project was read from a compressed VBA storage that ends "
                               "early: " +
                               storage.EndsEarly);
    return project;
}

OfficeDocument readPackage(std::shared_ptr<const std::string> bytes) {
    const auto root = DocumentStorage::open(std::move(bytes), DocumentStorage::Format::Zip);
    // The package's own relationship part lives at the root: "/_rels/.rels".
    const auto main = relationshipOf(*root, "", "/officeDocument");
    if (!main)
        raiseDocumentError(DocumentProblem::NotAnOfficeDocument,
                           "a zip file without an Office document part");
    const std::string mainPart = resolvePart("", main->Target);
    OfficeDocument document;
    document.Host = hostOfPart(mainPart);
    const auto vba = relationshipOf(*root, mainPart, "/vbaProject");
    // No relationship means a document without macros, while a relationship whose part cannot be
    // found, tested below, means a damaged package.
    if (!vba)
        raiseDocumentError(DocumentProblem::NoVbaProject, "");
    const std::string vbaPart = resolvePart(folderOf(mainPart), vba->Target);
    auto part = packagePart(*root, vbaPart);
    if (!part)
        raiseDocumentError(DocumentProblem::DamagedContainer,
                           "the VBA project part " + vbaPart + " is missing");
    document.Project = projectOfCompoundBytes(std::move(*part));
    return document;
}

OfficeDocument readCompoundFile(std::shared_ptr<const std::string> bytes) {
    const auto root =
        DocumentStorage::open(std::move(bytes), DocumentStorage::Format::CompoundFile);
    OfficeDocument document;
    std::unique_ptr<DocumentStorage> projectRoot;
    // The first match wins. The Excel and Word branches only choose the folder, and a folder that
    // is absent ends in NoVbaProject below; the other two successful branches return by
    // themselves.
    if (root->hasChild("Workbook") || root->hasChild("Book")) {
        document.Host = OfficeHost::Excel;
        projectRoot = root->folder("_VBA_PROJECT_CUR");
    } else if (root->hasChild("WordDocument")) {
        document.Host = OfficeHost::Word;
        projectRoot = root->folder("Macros");
    } else if (root->hasChild("PowerPoint Document")) {
        document.Host = OfficeHost::PowerPoint;
        // The project is inside this stream rather than in a folder of its own, and the Current
        // User stream is needed to reach it. Both are read with the container's size as the limit
        // instead of MaximumPart.
        const auto stream = root->stream("PowerPoint Document", root->containerSize());
        const auto user = root->stream("Current User", root->containerSize());
        if (!stream || !user)
            raiseDocumentError(DocumentProblem::DamagedContainer,
                               "the presentation's PowerPoint Document or Current User stream is "
                               "missing");
        auto storage = powerPointVbaStorage(*stream, *user);
        if (!storage)
            raiseDocumentError(DocumentProblem::NoVbaProject, "");
        document.Project = projectOfPowerPointStorage(std::move(*storage));
        // Host stays Unknown for a root that directly holds the VBA folder, as a bare project file
        // does.
        return document;
    } else if (root->folder("VBA")) {
        document.Project = readVbaProject(*root);
        return document;
    } else {
        raiseDocumentError(DocumentProblem::NotAnOfficeDocument,
                           "a compound file without a workbook, document, presentation or VBA "
                           "project");
    }
    if (!projectRoot)
        raiseDocumentError(DocumentProblem::NoVbaProject, "");
    document.Project = readVbaProject(*projectRoot);
    return document;
}

} // namespace

// Copies the bytes, because the storage shares ownership of its buffer and the span owns nothing.
OfficeDocument readOfficeDocument(std::span<const std::byte> bytes) {
    return readOfficeDocument(
        std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

OfficeDocument readOfficeDocument(std::string bytes) {
    auto data = std::make_shared<const std::string>(std::move(bytes));
    // A view into the shared string, used only for the signature tests; it must not be read once
    // data has been moved on.
    const std::string_view head(*data);
    if (head.starts_with(CompoundSignature))
        return readCompoundFile(std::move(data));
    if (head.starts_with(ZipSignature))
        return readPackage(std::move(data));
    raiseDocumentError(DocumentProblem::NotAnOfficeDocument,
                       "neither a compound file nor a zip package");
}

std::string applicationName(OfficeHost host) {
    switch (host) {
    case OfficeHost::Word:
        return "Microsoft Word";
    case OfficeHost::PowerPoint:
        return "Microsoft PowerPoint";
    // Unknown shares Excel's answer, so a bare project file reports "Microsoft Excel".
    case OfficeHost::Excel:
    case OfficeHost::Unknown:
        break;
    }
    return "Microsoft Excel";
}

} // namespace quillon::host::providers
