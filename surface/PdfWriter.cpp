#include "surface/PdfWriter.h"

#include "platform/Error.h"
#include "platform/Version.h"
#include "surface/DeflateWorkers_p.h"
#include "surface/ExportTables_p.h"
#include "surface/FontEngine_p.h"
#include "surface/PdfContent_p.h"
#include "surface/PdfFonts_p.h"
#include "surface/PdfOutput_p.h"
#include "surface/PrintSurface.h"
#include "surface/Units.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <deque>
#include <future>
#include <map>
#include <optional>

namespace quillon::surface {
namespace {

using pdf::appendNumber;
using pdf::appendReference;

// An image's rows for a FlateDecode stream with the PNG "up" predictor: each row as its
// difference from the row above, which pictures compress much better in.
std::string predictedRows(const QImage& image, int bytesPerPixel) {
    const auto rowBytes = static_cast<std::size_t>(image.width()) * bytesPerPixel;
    std::string out;
    out.reserve((rowBytes + 1) * static_cast<std::size_t>(image.height()));
    const uchar* above = nullptr;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        out += '\x02';
        for (std::size_t i = 0; i < rowBytes; ++i)
            out += static_cast<char>(above ? row[i] - above[i] : row[i]);
        above = row;
    }
    return out;
}

std::string predictorParameters(int colors, int columns) {
    return "/DecodeParms<</Predictor 12/Colors " + std::to_string(colors) + "/Columns " +
           std::to_string(columns) + ">>";
}

std::string creationDate() {
    return QDateTime::currentDateTimeUtc()
        .toString(QStringLiteral("'D:'yyyyMMddHHmmss'Z'"))
        .toStdString();
}

} // namespace

class PdfWriter::Impl {
    struct PageRecord {
        int Object = 0;
        double Scale = 1;  // twips of the page to points of the sheet
        double Height = 0; // points
    };

    struct LinkRecord {
        int Object = 0;
        PageLink Link;
        double Scale = 1;
        double Height = 0;
    };

    // A link to a page already written: where it leads is known as the link is.
    struct PlacedLink {
        LinkRecord Record;
        PageRecord Target;
        float Top = 0; // on the target page, in its twips
    };
    // Link objects made together: about a page of the index.
    static constexpr std::size_t LinksPerStream = 200;

public:
    explicit Impl(std::string path)
        : m_path(std::move(path))
        , m_output(m_path, &m_workers)
        , m_fonts(m_output) {}

    bool begin() {
        if (!m_output.open())
            return false;
        m_pagesObject = m_output.reserve();
        m_resourcesObject = m_output.reserve();
        return true;
    }

    bool writePage(const ExportTables& tables, const Page& page) {
        if (!m_content)
            m_content.emplace(m_fonts, tables);
        std::vector<std::uint32_t> pictures;
        const std::size_t expected = m_lastContentSize + m_lastContentSize / 4 + 256;
        auto content = std::make_shared<std::string>();
        content->reserve(expected);
        m_content->write(page, *content, pictures);
        m_lastContentSize = content->size();
        for (std::uint32_t picture : pictures)
            addImage(tables, picture);

        const int contentObject = m_output.reserve();
        queue(contentObject, "/Filter/FlateDecode",
              m_workers.compress([content] { return std::move(*content); }));
        const int pageObject = m_output.reserve();
        const double scale = page.outputScale() / TwipsPerPoint;
        m_pages.push_back(PageRecord{pageObject, scale, page.height() * scale});
        queue(pageObject, pageText(page, contentObject), {});
        drain(false);
        return !m_output.failed();
    }

    // The fonts, the page tree, the links whose places came last, the outline, the names, the
    // document's information and the cross-reference stream, once the last page is written.
    bool finish(const Document& document) {
        writePlacedLinks();
        drain(true);
        if (m_pages.empty()) {
            m_error = "The document has no pages to convert";
            return false;
        }
        m_fonts.write([](FontFace* face) {
            return readFontTables([face](const char* tag) { return face->fontTable(tag); });
        });
        writeResources();
        writeLinks(document);
        writePageTree();
        const int catalog = writeCatalog(document);
        return m_output.commit(catalog, writeInformation(document));
    }

    void cancel() {
        drain(true);
        m_output.discard();
    }

    std::string error() const { return m_error.empty() ? m_output.error() : m_error; }

private:
    // An object waiting for its stream (being compressed) or for those before it: objects go to
    // the file in the order they were made.
    struct Pending {
        int Object = 0;
        std::string Text; // the stream's dictionary entries, or the whole object
        std::future<std::string> Stream;
    };

    // Pages compressed at once at most: enough to keep every worker busy while the pages before
    // them are written.
    // Pages whose contents may be compressing at once: as many as four workers keep busy. A
    // constant, not the count of workers, so that the file is the same on any machine.
    static constexpr std::size_t PagesInFlight = 10;

    void queue(int object, std::string text, std::future<std::string> stream) {
        m_pending.push_back(Pending{object, std::move(text), std::move(stream)});
    }

    // Writes what is queued, in order. Short of the end only what is beyond the queue's length
    // goes, waiting for its compression if need be, and never earlier because a worker happened
    // to be quick: what is written when decides the numbers of the objects reserved later (the
    // object streams'), so the same document always makes the same file.
    void drain(bool all) {
        const std::size_t keep = all ? 0 : 2 * PagesInFlight;
        while (m_pending.size() > keep) {
            Pending& front = m_pending.front();
            if (front.Stream.valid())
                m_output.writeStream(front.Object, front.Text, front.Stream.get());
            else
                m_output.writeObject(front.Object, front.Text);
            m_pending.pop_front();
        }
    }

    std::string pageText(const Page& page, int contentObject) {
        const double scale = page.outputScale() / TwipsPerPoint;
        std::string text;
        // A page of the index lists hundreds of links: "n 0 R " each.
        text.reserve(160 + 12 * page.links().size());
        text += "<</Type/Page/Parent ";
        appendReference(text, m_pagesObject);
        text += "/MediaBox[0 0 ";
        appendNumber(text, page.width() * scale, 3);
        text += ' ';
        appendNumber(text, page.height() * scale, 3);
        text += "]/Resources ";
        appendReference(text, m_resourcesObject);
        text += "/Contents ";
        appendReference(text, contentObject);
        if (!page.links().empty()) {
            text += "/Annots[";
            for (const PageLink& link : page.links()) {
                const int object = m_output.reserve();
                const LinkRecord record{object, link, scale, page.height() * scale};
                // Links to pages written by now (the contents and the index lead back) are
                // written with their page; the others once every place is known.
                const PageRecord* target = writtenPage(link.Page);
                if (link.Target == PageLink::NoDestination && target) {
                    m_placedLinks.push_back(PlacedLink{record, *target, link.Top});
                    if (m_placedLinks.size() >= LinksPerStream)
                        writePlacedLinks();
                } else {
                    m_links.push_back(record);
                }
                appendReference(text, object);
                text += ' ';
            }
            text.back() = ']';
        }
        text += ">>";
        return text;
    }

    void addImage(const ExportTables& tables, std::uint32_t number) {
        if (m_images.count(number))
            return;
        const QImage& image = tables.image(number);
        const int object = m_output.reserve();
        m_images.emplace(number, object);
        int mask = 0;
        if (image.hasAlphaChannel()) {
            mask = m_output.reserve();
            queue(mask,
                  "/Type/XObject/Subtype/Image/Width " + std::to_string(image.width()) +
                      "/Height " + std::to_string(image.height()) +
                      "/ColorSpace/DeviceGray/BitsPerComponent 8/Filter/FlateDecode" +
                      predictorParameters(1, image.width()),
                  m_workers.compress([image] {
                      return predictedRows(image.convertToFormat(QImage::Format_Alpha8), 1);
                  }));
        }
        std::string entries = "/Type/XObject/Subtype/Image/Width " + std::to_string(image.width()) +
                              "/Height " + std::to_string(image.height()) +
                              "/ColorSpace/DeviceRGB/BitsPerComponent 8/Interpolate true";
        if (mask) {
            entries += "/SMask ";
            appendReference(entries, mask);
        }
        entries += "/Filter/FlateDecode" + predictorParameters(3, image.width());
        // The worker holds its own shared copy: the table may drop the picture before it runs.
        queue(object, std::move(entries), m_workers.compress([image] {
            return predictedRows(image.convertToFormat(QImage::Format_RGB888), 3);
        }));
    }

    void writePageTree() {
        std::string pages = "<</Type/Pages/Kids[";
        for (const PageRecord& page : m_pages) {
            appendReference(pages, page.Object);
            pages += ' ';
        }
        pages.back() = ']';
        pages += "/Count ";
        appendNumber(pages, static_cast<double>(m_pages.size()));
        pages += ">>";
        m_output.writeObject(m_pagesObject, pages);
    }

    // The catalog opens the outline beside the pages when there is one.
    int writeCatalog(const Document& document) {
        std::string catalog = "<</Type/Catalog/Pages ";
        appendReference(catalog, m_pagesObject);
        if (const int outline = writeOutline(document)) {
            catalog += "/Outlines ";
            appendReference(catalog, outline);
            catalog += "/PageMode/UseOutlines";
        }
        catalog += writeNamedDestinations(document);
        catalog += ">>";
        const int object = m_output.reserve();
        m_output.writeObject(object, catalog);
        return object;
    }

    // The title is the document's (its projects), else the file's name.
    int writeInformation(const Document& document) {
        std::string title = document.title();
        if (title.empty())
            title = QFileInfo(QString::fromStdString(m_path)).completeBaseName().toStdString();
        std::string text = "<</Title";
        pdf::appendTextString(text, title);
        text += "/Creator";
        pdf::appendTextString(text, std::string(platform::ApplicationCaption));
        text += "/Producer";
        pdf::appendTextString(text, std::string(platform::ApplicationCaption));
        text += "/CreationDate";
        pdf::appendLiteral(text, creationDate());
        text += ">>";
        const int object = m_output.reserve();
        m_output.writeObject(object, text);
        return object;
    }

    void writeResources() {
        std::string text = "<</ProcSet[/PDF/Text/ImageC]/Font<<" + m_fonts.resources() + ">>";
        if (!m_images.empty()) {
            text += "/XObject<<";
            for (const auto& [number, object] : m_images) {
                text += "/Im";
                appendNumber(text, number);
                text += ' ';
                appendReference(text, object);
            }
            text += ">>";
        }
        text += ">>";
        m_output.writeObject(m_resourcesObject, text);
    }

    // The page of that number when it is written by now; pages are written in order from the
    // first.
    const PageRecord* writtenPage(int page) const {
        if (page < 1 || static_cast<std::size_t>(page) > m_pages.size())
            return nullptr;
        return &m_pages[static_cast<std::size_t>(page - 1)];
    }

    // [page /XYZ left top null]: the page scrolled to the place, at the reader's zoom.
    static void appendDestination(std::string& text, const PageRecord& page, float top) {
        text += '[';
        appendReference(text, page.Object);
        text += "/XYZ 0 ";
        appendNumber(text, page.Height - top * page.Scale);
        text += " null]";
    }

    std::optional<std::string> explicitDestination(int page, float top) {
        const PageRecord* record = writtenPage(page);
        if (!record)
            return std::nullopt;
        std::string text;
        appendDestination(text, *record, top);
        return text;
    }

    std::optional<std::string> destinationOf(const Document& document, std::uint32_t target) {
        if (target >= document.destinationCount())
            return std::nullopt;
        const LinkTarget& destination = document.destinationAt(target);
        return destination.Page > 0 ? explicitDestination(destination.Page, destination.Top)
                                    : std::nullopt;
    }

    // A link annotation's dictionary up to where it leads: its area in the sheet's points.
    static void beginAnnotation(std::string& text, const LinkRecord& record) {
        const PageLink& link = record.Link;
        text += "<</Type/Annot/Subtype/Link/Border[0 0 0]/Rect[";
        appendNumber(text, link.X * record.Scale);
        text += ' ';
        appendNumber(text, record.Height - (link.Y + link.Height) * record.Scale);
        text += ' ';
        appendNumber(text, (link.X + link.Width) * record.Scale);
        text += ' ';
        appendNumber(text, record.Height - link.Y * record.Scale);
        text += ']';
    }

    // A page of the index lists hundreds of page numbers, each a link: their objects are made
    // and packed on the compressing workers, which the writer would otherwise wait for.
    void writePlacedLinks() {
        if (m_placedLinks.empty())
            return;
        auto links = std::make_shared<const std::vector<PlacedLink>>(std::move(m_placedLinks));
        m_placedLinks = {};
        m_placedLinks.reserve(LinksPerStream);
        std::vector<int> numbers;
        numbers.reserve(links->size());
        for (const PlacedLink& link : *links)
            numbers.push_back(link.Record.Object);
        m_output.writeObjectsLater(std::move(numbers), [links](std::size_t i, std::string& out) {
            const PlacedLink& link = (*links)[i];
            beginAnnotation(out, link.Record);
            out += "/Dest";
            appendDestination(out, link.Target, link.Top);
            out += ">>";
        });
    }

    // A link annotation, and where it leads (nowhere when its place never came).
    static std::string annotation(const LinkRecord& record,
                                  const std::optional<std::string>& destination) {
        std::string text;
        beginAnnotation(text, record);
        if (destination)
            text += "/Dest" + *destination;
        text += ">>";
        return text;
    }

    void writeLinks(const Document& document) {
        for (const LinkRecord& record : m_links) {
            const PageLink& link = record.Link;
            std::optional<std::string> destination;
            if (link.Target != PageLink::NoDestination)
                destination = destinationOf(document, link.Target);
            if (!destination)
                destination = explicitDestination(link.Page, link.Top);
            m_output.writeObject(record.Object, annotation(record, destination));
        }
    }

    // The outline: an item per entry under the entry before it of a lower level; the outermost
    // entries open, the others closed.
    int writeOutline(const Document& document) {
        const std::vector<OutlineEntry>& entries = document.outline();
        if (entries.empty())
            return 0;
        struct Item {
            const OutlineEntry* Entry = nullptr;
            int Object = 0;
            int Parent = -1;
            std::vector<int> Children;
            int Visible = 0;
        };
        std::vector<Item> items(entries.size() + 1); // item 0 is the outline itself
        items[0].Object = m_output.reserve();
        std::vector<int> open{0};
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Item& item = items[i + 1];
            item.Entry = &entries[i];
            item.Object = m_output.reserve();
            while (open.size() > 1 &&
                   items[static_cast<std::size_t>(open.back())].Entry->Level >= entries[i].Level)
                open.pop_back();
            item.Parent = open.back();
            items[static_cast<std::size_t>(item.Parent)].Children.push_back(
                static_cast<int>(i + 1));
            open.push_back(static_cast<int>(i + 1));
        }
        const auto isOpen = [&](const Item& item) { return !item.Entry || item.Entry->Level == 0; };
        // Children come after their parent: counting from the end sees them first.
        for (std::size_t i = items.size(); i-- > 0;) {
            Item& item = items[i];
            for (int child : item.Children) {
                const Item& c = items[static_cast<std::size_t>(child)];
                item.Visible += 1 + (isOpen(c) ? c.Visible : 0);
            }
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            std::string text = i == 0 ? "<</Type/Outlines" : "<</Title";
            if (i > 0) {
                pdf::appendTextString(text, item.Entry->Title);
                text += "/Parent ";
                appendReference(text, items[static_cast<std::size_t>(item.Parent)].Object);
                const std::vector<int>& siblings =
                    items[static_cast<std::size_t>(item.Parent)].Children;
                const auto at = std::find(siblings.begin(), siblings.end(), static_cast<int>(i));
                if (at != siblings.begin()) {
                    text += "/Prev ";
                    appendReference(text, items[static_cast<std::size_t>(*(at - 1))].Object);
                }
                if (at + 1 != siblings.end()) {
                    text += "/Next ";
                    appendReference(text, items[static_cast<std::size_t>(*(at + 1))].Object);
                }
                if (const auto destination = destinationOf(document, item.Entry->Target))
                    text += "/Dest" + *destination;
            }
            if (!item.Children.empty()) {
                text += "/First ";
                appendReference(text,
                                items[static_cast<std::size_t>(item.Children.front())].Object);
                text += "/Last ";
                appendReference(text, items[static_cast<std::size_t>(item.Children.back())].Object);
                text += "/Count ";
                appendNumber(text, isOpen(item) ? item.Visible : -item.Visible);
            }
            text += ">>";
            m_output.writeObject(item.Object, text);
        }
        return items[0].Object;
    }

    // The placed destinations by name, for readers that list or follow them by name.
    std::string writeNamedDestinations(const Document& document) {
        std::vector<std::pair<std::string, std::string>> named;
        for (std::uint32_t id = 0; id < document.destinationCount(); ++id) {
            const LinkTarget& destination = document.destinationAt(id);
            if (destination.Page > 0)
                if (auto place = explicitDestination(destination.Page, destination.Top))
                    named.emplace_back(destination.Name, std::move(*place));
        }
        if (named.empty())
            return {};
        std::sort(named.begin(), named.end());
        std::string text = "<</Names[";
        for (const auto& [name, place] : named) {
            pdf::appendLiteral(text, name);
            text += place;
        }
        text += "]>>";
        const int tree = m_output.reserve();
        m_output.writeObject(tree, text);
        std::string entry = "/Names<</Dests ";
        appendReference(entry, tree);
        entry += ">>";
        return entry;
    }

    std::string m_path;
    // Before the output, which hands its object streams to them.
    DeflateWorkers m_workers;
    PdfOutput m_output;
    PdfFonts m_fonts;
    std::optional<PdfContent> m_content;
    std::deque<Pending> m_pending;
    int m_pagesObject = 0;
    int m_resourcesObject = 0;
    std::vector<PageRecord> m_pages;
    std::map<std::uint32_t, int> m_images;
    std::vector<LinkRecord> m_links;
    std::size_t m_lastContentSize = 0;
    std::vector<PlacedLink> m_placedLinks; // not yet handed to the output
    std::string m_error;
};

PdfWriter::PdfWriter(std::string path)
    : m_impl(std::make_unique<Impl>(std::move(path))) {}

PdfWriter::~PdfWriter() = default;

bool PdfWriter::begin() {
    return m_impl->begin() || failed(m_impl->error());
}

bool PdfWriter::writePage(const Document& document, const Page& page) {
    return m_impl->writePage(tables(document), page) || failed(m_impl->error());
}

bool PdfWriter::finish(const Document& document) {
    return m_impl->finish(document) || failed(m_impl->error());
}

void PdfWriter::cancel() {
    m_impl->cancel();
}

void ConvertDocument(const PrintSurface& surface, const std::string& file) {
    if (surface.DocumentState() == DocState::Open)
        raiseError(ErrInvalidProcedureCall, "The document is still being made; end it first");
    const Document& document = surface.document();
    if (document.pageCount() == 0)
        raiseError(ErrInvalidProcedureCall, "The document has no pages to convert");
    const PrintSurface::PdfExport& made = surface.pdfExport();
    if (made.File == file && !made.Error.empty())
        raiseError(ErrFileAccess, made.Error);
    if (made.File == file && made.Written)
        return;
    std::string error;
    if (!exportDocument(document, ExportFormat::Pdf, ExportSettings{file, {}, false}, &error))
        raiseError(ErrFileAccess, error);
}

} // namespace quillon::surface
