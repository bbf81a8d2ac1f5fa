#pragma once

#include "surface/Fonts.h"
#include "surface/WordIndex.h"

#include <QByteArray>
#include <QImage>
#include <QRgb>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <memory_resource>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillon::surface {

// What a piece of text is part of: the page's own content or its header or footer line.
enum class RunRole : std::uint8_t { Body, Header, Footer };

// Positions and sizes below are twips from the page's top-left corner, in the page's own
// (logical) coordinates; Page::outputScale maps them onto the sheet.

// Text in one font and colour on one line, as written: it is drawn at its measured width.
// Longer text is split into runs of at most MaxLength bytes, which keeps runs small.
struct TextRun {
    static constexpr std::size_t MaxLength = 0xFFFF;

    float X = 0;
    float Baseline = 0;
    float Width = 0;
    FontId Font = 0;
    QRgb Color = 0xFF000000;
    std::uint32_t TextOffset = 0; // into the page's text, UTF-8
    std::uint16_t TextLength = 0;
    RunRole Role = RunRole::Body;
    bool Shaped = false; // needs shaping or fallback fonts to draw
};

// What a line belongs to: the page's drawing, its border, or a table's borders (which the
// table's rows also record, see TableRowMark).
enum class LineRole : std::uint8_t { Drawing, PageBorder, TableBorder };

// A straight line; Width 0 is the thinnest line the output can draw.
struct LineItem {
    float X1 = 0;
    float Y1 = 0;
    float X2 = 0;
    float Y2 = 0;
    float Width = 0;
    QRgb Color = 0xFF000000;
    LineRole Role = LineRole::Drawing;
};

// A picture scaled into its box; the image is the document's (Document::image).
struct PictureItem {
    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;
    std::uint32_t Image = 0;
};

// The end of a line of text: where the line began and how far the next one is below it.
struct LineFeed {
    float Top = 0;
    float Advance = 0;
};

// Text for the export file, copied there as it stands; never drawn.
struct RawChunk {
    std::uint32_t TextOffset = 0;
    std::uint32_t TextLength = 0;
};

// Sides of a table row's cells that have a border line: above and below the row, the table's
// outer left and right sides, and the sides between its cells.
inline constexpr std::uint8_t RowBorderTop = 1;
inline constexpr std::uint8_t RowBorderBottom = 2;
inline constexpr std::uint8_t RowBorderLeft = 4;
inline constexpr std::uint8_t RowBorderRight = 8;
inline constexpr std::uint8_t RowBorderInner = 16;

// The start of a row of a table laid out by the surface: the runs up to the row's line feed are
// its cells' text. The columns' edges are Document::tableColumns(Columns), twips from Left; a
// cell's text keeps Padding from its column's edges. Borders (RowBorder flags) tell which of
// the table's border lines, drawn as LineItems of role TableBorder, run along the row.
struct TableRowMark {
    float Left = 0;
    float Padding = 0;
    std::uint32_t Columns = 0;
    float BorderWidth = 0;
    QRgb BorderColor = 0xFF000000;
    std::uint8_t Borders = 0;
};

using PageItem = std::variant<TextRun, LineItem, PictureItem, LineFeed, RawChunk, TableRowMark>;

// A place that links and the outline lead to: the top of what begins there, on its page. Page
// 0 until the place is known.
struct LinkTarget {
    std::string Name;
    int Page = 0;
    float Top = 0;
};

// An entry of the document's outline (its bookmarks): its depth, 0 the outermost, its title and
// the destination it leads to.
struct OutlineEntry {
    int Level = 0;
    std::string Title;
    std::uint32_t Target = 0;
};

// An area of a page that leads elsewhere: to a destination of the document, or with
// NoDestination to Top on page Page (0: nowhere yet). A link to a destination that has its place
// when the page is finished gets that place there. Outputs that have no links leave it out.
struct PageLink {
    static constexpr std::uint32_t NoDestination = 0xFFFFFFFF;

    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;
    std::uint32_t Target = NoDestination;
    int Page = 0;
    float Top = 0;
};

// The page's printable area as the page was finished: the margins (distances from the page's
// edges) and the columns it is divided into.
struct PageArea {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
    int Columns = 1;
    float ColumnSpacing = 0;
};

// One page: its items in the order they were made (later items are drawn over earlier ones).
class Page {
public:
    // Items and text come from the memory given (a document's pool), or from the heap.
    Page(int number, double width, double height, double outputScale,
         std::pmr::memory_resource* memory = std::pmr::get_default_resource())
        : m_number(number)
        , m_width(width)
        , m_height(height)
        , m_outputScale(outputScale)
        , m_text(memory)
        , m_items(memory)
        , m_links(memory) {}

    int number() const { return m_number; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    // Factor from page coordinates to the sheet (1 = as laid out).
    double outputScale() const { return m_outputScale; }
    const PageArea& area() const { return m_area; }
    void setArea(const PageArea& area) { m_area = area; }

    const std::pmr::vector<PageItem>& items() const { return m_items; }
    std::pmr::vector<PageItem>& items() { return m_items; }
    std::string_view text(const TextRun& run) const {
        return std::string_view(m_text).substr(run.TextOffset, run.TextLength);
    }
    std::string_view text(const RawChunk& chunk) const {
        return std::string_view(m_text).substr(chunk.TextOffset, chunk.TextLength);
    }

    // Appends text (at most TextRun::MaxLength bytes) and its run, whose offset and length are
    // filled in here.
    void addRun(TextRun run, std::string_view text);
    // The last item when it is a run whose text ends the page's text, so text (as long as the
    // run stays within TextRun::MaxLength) can join it.
    TextRun* openRun();
    void extendRun(TextRun& run, std::string_view text, float width);
    void addRaw(std::string_view text);
    void add(PageItem item) { m_items.push_back(std::move(item)); }

    const std::pmr::vector<PageLink>& links() const { return m_links; }
    std::pmr::vector<PageLink>& links() { return m_links; }

    // The page's body text in reading order, one line per line feed (headers left out).
    std::string bodyText() const;
    std::size_t textSize() const { return m_text.size(); }
    void reserve(std::size_t items, std::size_t textBytes) {
        m_items.reserve(items);
        m_text.reserve(textBytes);
    }
    // Lets the items, text and links go, memory included; the page keeps its number and size.
    void release();

private:
    int m_number;
    double m_width;
    double m_height;
    double m_outputScale;
    PageArea m_area;
    std::pmr::string m_text;
    std::pmr::vector<PageItem> m_items;
    std::pmr::vector<PageLink> m_links;
};

// The laid-out pages of one print job, with their fonts, pictures and word index. The surface
// builds it; renderers and export writers read it.
class Document {
public:
    // Kept: pages stay for the document's life, in one pool. LetGo: each page is written once
    // and let go (releasePages); its memory comes from the heap and goes back for the next
    // pages, and only its body text stays, for findText.
    enum class PageLife : std::uint8_t { Kept, LetGo };

    explicit Document(PageLife life = PageLife::Kept);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    int pageCount() const { return static_cast<int>(m_pages.size()); }
    // 1-based, like the page numbers.
    const Page& page(int number) const { return m_pages.at(number - 1); }
    Page& page(int number) { return m_pages.at(number - 1); }
    // The page being laid out: the last one. Raises std::out_of_range when there is none.
    Page& lastPage() {
        if (m_pages.empty())
            throw std::out_of_range("the document has no page");
        return m_pages.back();
    }
    const std::deque<Page>& pages() const { return m_pages; }
    Page& addPage(double width, double height, double outputScale);
    // Empties pages 1 to last (see Page::release) for a job that needs them no more once they
    // are written: the page count and each page's body text stay, the rest goes.
    void releasePages(int last);

    FontTable& fonts() { return m_fonts; }
    const FontTable& fonts() const { return m_fonts; }
    // The words of the pages, fed in reading order as text is placed.
    WordIndexFeed& words() { return m_words; }

    // The one copy of a picture's image the document keeps, whatever number of times it is
    // drawn; returns its number for PictureItem::Image.
    std::uint32_t keepImage(const QByteArray& contentKey,
                            const std::shared_ptr<const QImage>& image);
    const QImage& image(std::uint32_t number) const { return *m_images.at(number); }
    std::size_t imageCount() const { return m_images.size(); }

    // The column edges of a laid-out table, ascending from 0 (its left edge), for TableRowMark.
    std::uint32_t addTableColumns(std::vector<float> edges);
    const std::vector<float>& tableColumns(std::uint32_t number) const {
        return m_tableColumns.at(number);
    }
    std::size_t tableColumnsCount() const { return m_tableColumns.size(); }

    // The first page at or after firstPage (1-based) on which the text occurs as whole words,
    // or 0. Case is ignored unless matchCase; surrounding blanks of the text are ignored.
    int findText(std::string_view text, bool matchCase, int firstPage) const;
    // Every page findText finds the text on, ascending: one search for all of them, where an
    // index of names would otherwise search once per page a name stands on.
    std::vector<int> findTextPages(std::string_view text, bool matchCase) const;

    // The title outputs that carry one give the document; empty for none.
    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }

    // The destination of that name, made (not yet placed) when there is none.
    std::uint32_t destination(std::string_view name);
    const LinkTarget& destinationAt(std::uint32_t id) const { return m_destinations.at(id); }
    std::size_t destinationCount() const { return m_destinations.size(); }
    // Places a destination that has no place yet; a placed one keeps its first place.
    void placeDestination(std::uint32_t id, int page, float top);
    const std::vector<OutlineEntry>& outline() const { return m_outline; }
    void addOutlineEntry(OutlineEntry entry) { m_outline.push_back(std::move(entry)); }

private:
    bool pageHolds(int number, std::string_view text, bool matchCase) const;
    // The pages at or after firstPage holding the text, into found: the first only unless all.
    void searchPages(std::string_view text, bool matchCase, int firstPage, bool all,
                     std::vector<int>& found) const;

    // Pages' items and text live in one pool, freed with the document, unless pages are let
    // go (null); declared first, so it outlives the pages.
    std::unique_ptr<std::pmr::memory_resource> m_memory;
    std::deque<Page> m_pages;
    int m_released = 0;
    std::vector<std::string> m_releasedBodies; // of pages 1 to m_released
    FontTable m_fonts;
    WordIndexFeed m_words;
    std::vector<std::shared_ptr<const QImage>> m_images;
    std::map<QByteArray, std::uint32_t> m_imageNumbers;
    std::vector<std::vector<float>> m_tableColumns;
    std::string m_title;
    std::vector<LinkTarget> m_destinations;
    std::map<std::string, std::uint32_t, std::less<>> m_destinationIds;
    std::vector<OutlineEntry> m_outline;
};

} // namespace quillon::surface
