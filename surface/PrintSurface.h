#pragma once

#include "surface/Document.h"
#include "surface/ExportFormat.h"
#include "surface/Fonts.h"
#include "surface/StyleCollection.h"
#include "surface/SurfaceError.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillon::surface {

class DeviceCatalog;
class ExportWriter;
class FontCache;
class FontFace;
class Picture;
class PrinterOutput;
class TablePlacement;
struct FontMetrics;
struct TableDraft;

enum class DocState : int { Empty = 0, Open = 1, Closed = 2 };
enum class Orientation : int { Portrait = 0, Landscape = 1 };
// Page and table borders.
enum class BorderStyle : int {
    None = 0,
    Bottom = 1,
    Top = 2,
    TopAndBottom = 3,
    Box = 4,
    Columns = 5,
    ColumnsTopAndBottom = 6,
    All = 7,
};
// The lines a border style draws: top, bottom, both sides, and the dividers between columns.
struct BorderParts {
    bool Top = false;
    bool Bottom = false;
    bool Sides = false;
    bool Dividers = false;
};
BorderParts borderParts(BorderStyle style);
enum class Alignment : int { Left = 0, Centre = 1, Right = 2 };
enum class ZoomFit : int {
    Percentage = 0,
    Thumbnails = 1,
    TwoPages = 2,
    WholePage = 3,
    PageWidth = 4,
    Stretch = 5,
};
// What PrintDialog asks or answers.
enum class PrintDialogKind : int {
    Printer = 0,     // before printing: the printer, the copies and the pages
    Pages = 2,       // the pages and copies of the finished document
    FirstPage = 100, // the first page chosen
    LastPage = 101,  // the last page chosen
};
// Settings of TableCellSetting. Cell settings apply to rows row1..row2 (row 0 is the header,
// body rows are 1 to TableRows) and columns col1..col2 (1-based; column 0 means every column);
// table-wide settings ignore rows and columns.
enum class TableSetting : int {
    Text = 1,
    FontName = 2,
    FontSize = 3, // points
    FontBold = 4,
    FontItalic = 5,
    FontUnderline = 6,
    TextColor = 7,     // Windows colour value
    Align = 8,         // Alignment code
    Indent = 10,       // table-wide: twips from the left edge of the column
    KeepTogether = 11, // table-wide: start a table that does not fit on the next page or column
    RepeatHeader = 12, // table-wide: repeat the header row after a break (on by default)
    // Links, for outputs that have them: a cell's text leads to the named destination (text), or
    // each page number in a cell's text ("6-8, 10") to its page (flag).
    LinkDestination = 100,
    LinkPageNumbers = 101,
};

// The value of a table setting: a flag, a number or a text.
class TableValue {
public:
    TableValue(bool value)
        : m_value(value) {}
    TableValue(int value)
        : m_value(static_cast<double>(value)) {}
    TableValue(std::uint32_t value)
        : m_value(static_cast<double>(value)) {}
    TableValue(double value)
        : m_value(value) {}
    TableValue(const char* value)
        : m_value(std::string(value)) {}
    TableValue(std::string_view value)
        : m_value(std::string(value)) {}
    TableValue(const std::string& value)
        : m_value(value) {}

    bool isText() const { return std::holds_alternative<std::string>(m_value); }
    double number() const;
    bool flag() const { return number() != 0; }
    std::string text() const;

private:
    std::variant<bool, double, std::string> m_value;
};

// What the surface tells its owner, synchronously, while a job writes.
class SurfaceEvents {
public:
    virtual ~SurfaceEvents() = default;
    // A page has begun (page 1 at StartDoc); header, footer, border and position may be set.
    virtual void NewPage() {}
    // A column has begun; also column 1 of every page, right after NewPage.
    virtual void NewColumn() {}
    // The header and footer of the page being finished have been drawn.
    virtual void AfterFooter() {}
    virtual void Error(SurfaceError code) { (void)code; }
    // The user pages or zooms in a preview: before (with the new value) and after the change.
    virtual void BeforeUserPage(int page) { (void)page; }
    virtual void AfterUserPage() {}
    virtual void BeforeUserZoom(double zoom) { (void)zoom; }
    virtual void AfterUserZoom() {}
};

// The print surface: a document of pages in twips, laid out from the writing position, with the
// operations the print jobs use. Positions are twips from the page's top-left corner. Text is
// measured with the fonts' unhinted design metrics, so every output gives the same pages.
//
// Layout rules: WriteText never wraps; a line feed ends the line and moves to the left edge of
// the printable area (plus IndentLeft) of the current column, LineSpacing per cent of the
// line's height further down (plus SpaceAfter). Text that would end below the printable area
// starts the next column, or the next page after the last column, by itself. Header, footer and
// page border are drawn when a page is finished, from the values current then.
class PrintSurface {
public:
    PrintSurface();
    ~PrintSurface();
    PrintSurface(const PrintSurface&) = delete;
    PrintSurface& operator=(const PrintSurface&) = delete;

    // Not owned; nullptr for none.
    void setEvents(SurfaceEvents* events) { m_events = events; }

    // Document. Failing operations raise the Error event and return false.
    bool StartDoc();
    bool EndDoc();
    void KillDoc();
    bool NewPage();
    // Past the last column this starts a new page.
    bool NewColumn();
    DocState DocumentState() const { return m_state; }
    int PageCount() const;
    int CurrentPage() const { return PageCount(); }
    // The line of the current page being written, from 1.
    int CurrentLine() const { return m_cursor.LineNumber; }
    void setCurrentLine(int line) { m_cursor.LineNumber = line; }
    // The pages made; they stay after EndDoc until the next StartDoc or KillDoc.
    const Document& document() const { return *m_document; }
    std::shared_ptr<const Document> sharedDocument() const { return m_document; }
    int Copies() const { return m_printer.Copies; }
    void setCopies(int copies) { m_printer.Copies = copies < 1 ? 1 : copies; }

    // Printing. PrintDialog with Printer or Pages returns 1 once the user confirms, 0 when
    // cancelled or failed (an unknown printer raises PrinterNotAvailable); FirstPage and
    // LastPage return the pages chosen.
    int PrintDialog(PrintDialogKind kind);
    // Sends pages firstPage..lastPage (lastPage 0: to the end) of the finished document to the
    // device, Copies times, with Duplex, PaperBin and PrintQuality; with dialog, the Pages dialog
    // chooses pages and copies first. With Preview off, EndDoc sends the pages the Printer
    // dialog chose. Failures raise the Error event (PrinterNotResponding, PrinterNotAvailable,
    // UserAborted for a cancelled dialog) with a description.
    bool PrintDoc(bool dialog = false, int firstPage = 1, int lastPage = 0);
    void setPrinterOutput(std::shared_ptr<PrinterOutput> output);
    // The job's name in the printer's queue.
    const std::string& DocName() const { return m_printer.DocName; }
    void setDocName(const std::string& name) { m_printer.DocName = name; }

    // Device. An empty device name stands for the default printer.
    const std::string& Device() const { return m_printer.Device; }
    // False (and the device unchanged) for a name the catalog does not know.
    bool setDevice(const std::string& name);
    int DeviceCount() const;
    std::string DeviceName(int index) const;
    bool offersPaperSize(int windowsPaperCode) const;
    bool offersPaperBin(int windowsBinCode) const;
    void setDeviceCatalog(std::shared_ptr<const DeviceCatalog> catalog);
    int PaperSize() const { return m_setup.PaperSize; }
    // Windows paper code; 256 keeps the current sheet. Takes effect from the next page.
    bool setPaperSize(int windowsPaperCode);
    int PaperBin() const { return m_printer.PaperBin; }
    void setPaperBin(int windowsBinCode) { m_printer.PaperBin = windowsBinCode; }
    Orientation PageOrientation() const { return m_setup.SheetOrientation; }
    void setPageOrientation(Orientation orientation) {
        m_setup.SheetOrientation = orientation;
        m_setup.geometryChanged();
    }
    int PrintQuality() const { return m_printer.PrintQuality; }
    void setPrintQuality(int quality) { m_printer.PrintQuality = quality; }
    int Duplex() const { return m_printer.Duplex; }
    // 1 one-sided, 2 horizontal (bound at the short edge), 3 vertical (at the long edge). A
    // two-sided setting the device cannot print raises NotSupported and is not taken.
    bool setDuplex(int duplex);
    // Per cent: the page is laid out that much larger or smaller and scaled onto the sheet.
    int ScaleOutput() const { return m_setup.ScaleOutput; }
    void setScaleOutput(int percent) {
        m_setup.ScaleOutput = percent > 0 ? percent : 100;
        m_setup.geometryChanged();
    }

    // Geometry, twips, in page coordinates (after ScaleOutput).
    double PageWidth() const { return area().PageWidth; }
    double PageHeight() const { return area().PageHeight; }
    // A custom sheet (PaperSize becomes 256), portrait width and height.
    bool setPageSize(double width, double height);
    double MarginLeft() const { return m_setup.MarginLeft; }
    double MarginTop() const { return m_setup.MarginTop; }
    double MarginRight() const { return m_setup.MarginRight; }
    double MarginBottom() const { return m_setup.MarginBottom; }
    void setMarginLeft(double twips) {
        m_setup.MarginLeft = twips;
        m_setup.geometryChanged();
    }
    void setMarginTop(double twips) { m_setup.MarginTop = twips; }
    void setMarginRight(double twips) {
        m_setup.MarginRight = twips;
        m_setup.geometryChanged();
    }
    void setMarginBottom(double twips) {
        m_setup.MarginBottom = twips;
        m_setup.geometryChanged();
    }
    // The printable area of the current column; always current, so RefreshArea does nothing.
    void RefreshArea() {}
    double AreaLeft() const { return area().Left; }
    double AreaRight() const { return area().Right; }
    double AreaTop() const { return m_setup.MarginTop; }
    double AreaBottom() const { return area().Bottom; }
    double CurrentX() const { return m_cursor.X; }
    double CurrentY() const { return m_cursor.Y; }
    void setCurrentX(double twips) { m_cursor.X = twips; }
    void setCurrentY(double twips);
    int Columns() const { return m_setup.Columns; }
    bool setColumns(int columns);
    int CurrentColumn() const { return m_cursor.Column; }
    double ColumnSpacing() const { return m_setup.ColumnSpacing; }
    void setColumnSpacing(double twips) {
        m_setup.ColumnSpacing = twips < 0 ? 0 : twips;
        m_setup.geometryChanged();
    }
    double LineSpacing() const { return m_cursor.LineSpacing; }
    void setLineSpacing(double percent) { m_cursor.LineSpacing = percent > 0 ? percent : 100; }
    double IndentLeft() const { return m_cursor.IndentLeft; }
    void setIndentLeft(double twips) { m_cursor.IndentLeft = twips; }
    double SpaceAfter() const { return m_cursor.SpaceAfter; }
    void setSpaceAfter(double twips) { m_cursor.SpaceAfter = twips; }
    BorderStyle PageBorder() const { return m_setup.Border; }
    void setPageBorder(BorderStyle border) { m_setup.Border = border; }

    // Text.
    bool WriteText(std::string_view text);
    double TextWidth(std::string_view text) const;
    // Lines times the height of a line of the current font.
    double TextHeight(std::string_view text) const;
    // Measures text as WriteText would lay it out (lines LineSpacing apart).
    void MeasureText(std::string_view text);
    double MeasuredWidth() const { return m_fonts.MeasuredWidth; }
    double MeasuredHeight() const { return m_fonts.MeasuredHeight; }
    const std::string& FontName() const { return m_fonts.Settings.Name; }
    bool setFontName(const std::string& name);
    double FontSize() const { return m_fonts.Settings.Size; }
    bool setFontSize(double points);
    bool FontBold() const { return m_fonts.Settings.Bold; }
    void setFontBold(bool bold);
    bool FontItalic() const { return m_fonts.Settings.Italic; }
    void setFontItalic(bool italic);
    bool FontUnderline() const { return m_fonts.Settings.Underline; }
    void setFontUnderline(bool underline);
    std::uint32_t TextColor() const { return m_fonts.Settings.Color; }
    void setTextColor(std::uint32_t windowsColor);
    const FontSettings& Font() const { return m_fonts.Settings; }
    // Counts the changes of the font (not its colour): equal counts, the same font.
    std::uint64_t fontChanges() const { return m_fonts.Changes; }
    bool setFont(const FontSettings& font);
    StyleCollection& Styles() { return m_styles; }
    // The first page at or after firstPage holding the text as whole words, 0 if none; case is
    // ignored unless matchCase.
    int SearchText(std::string_view text, bool matchCase, int firstPage) const;
    // Lays out RTF text (a cover sheet) from the current position: paragraphs with their
    // alignment, indents, spacing, tab stops and fonts, words wrapped at the printable width,
    // "\page" starting a new page; CurrentY ends below the text. The surface's font is kept; text
    // naming no font takes its name. False when the text is not RTF, or when it exceeds the
    // reader's limits (what was read before the limit is laid out).
    bool setTextRTF(std::string_view rtf);

    // Drawing.
    std::uint32_t PenColor() const { return m_pen.Color; }
    void setPenColor(std::uint32_t windowsColor) { m_pen.Color = windowsColor; }
    double PenWidth() const { return m_pen.Width; }
    void setPenWidth(double twips) { m_pen.Width = twips < 0 ? 0 : twips; }
    bool DrawLine(double x1, double y1, double x2, double y2);
    // Draws the picture at its own size, or fitted into width x height (keeping its shape) and
    // placed in that box by align. An unreadable (null) picture raises PictureUnreadable.
    bool DrawPicture(const Picture& picture, double left, double top, double width = 0,
                     double height = 0, Alignment align = Alignment::Left);

    // Tables: OpenTable, FillTable, TableCellSetting..., CloseTable lays the table out.
    // Formats: per column an alignment ("<" left, "^" centre, ">" right) and a width in twips.
    const std::string& TableSeparators() const { return m_tables.Separators; }
    // Two characters: the column separator and the row separator.
    bool setTableSeparators(const std::string& separators);
    BorderStyle TableBorders() const { return m_tables.Borders; }
    void setTableBorders(BorderStyle borders) { m_tables.Borders = borders; }
    bool OpenTable();
    bool FillTable(std::string_view formats, std::string_view header, std::string_view body);
    bool TableCellSetting(TableSetting setting, int row1, int col1, int row2, int col2,
                          const TableValue& value);
    int TableRows() const;
    int TableColumns() const;
    bool CloseTable();

    // Header and footer: up to three parts split by "|" (left, centre, right); "%d" is the page
    // number.
    const std::string& Header() const { return m_setup.Header; }
    void setHeader(const std::string& text) { m_setup.Header = text; }
    const std::string& Footer() const { return m_setup.Footer; }
    void setFooter(const std::string& text) { m_setup.Footer = text; }
    const FontSettings& HeaderFont() const { return m_setup.HeaderFont; }
    void setHeaderFont(const FontSettings& font) { m_setup.HeaderFont = font; }

    // Preview settings, kept for the preview window.
    double Zoom() const { return m_preview.Zoom; }
    void setZoom(double percent);
    ZoomFit ZoomMode() const { return m_preview.Fit; }
    void setZoomMode(ZoomFit mode) { m_preview.Fit = mode; }
    double ZoomMin() const { return m_preview.ZoomMin; }
    void setZoomMin(double percent);
    double ZoomMax() const { return m_preview.ZoomMax; }
    void setZoomMax(double percent);
    int PreviewPage() const { return m_preview.ShownPage; }
    void setPreviewPage(int page);
    // False: the document goes to the printer.
    bool Preview() const { return m_preview.Enabled; }
    void setPreview(bool preview) { m_preview.Enabled = preview; }
    std::uint32_t BackColor() const { return m_preview.BackColor; }
    void setBackColor(std::uint32_t windowsColor) { m_preview.BackColor = windowsColor; }
    std::uint32_t EmptyColor() const { return m_preview.EmptyColor; }
    void setEmptyColor(std::uint32_t windowsColor) { m_preview.EmptyColor = windowsColor; }
    // The surface's own progress window, shown while pages are made and printed: the user
    // interface's progress display.
    bool ProgressWindow() const { return m_printer.ProgressWindow; }
    void setProgressWindow(bool shown);
    // The progress window's page text; "%d" is the page number.
    const std::string& ProgressText() const { return m_printer.ProgressText; }
    void setProgressText(const std::string& text) { m_printer.ProgressText = text; }
    // The name of the control hosting the surface.
    const std::string& ControlName() const { return m_preview.ControlName; }
    void setControlName(const std::string& name) { m_preview.ControlName = name; }
    // A user's paging or zooming in a preview: raises the Before and After events around it.
    void userPaged(int page);
    void userZoomed(double zoom);

    // Export: with ExportFile set when StartDoc runs, every page is written to the export file
    // in ExportFormat as it is finished, and EndDoc completes the file (see ExportWriter). An
    // export that cannot be written raises the Error event (FileNotWritable, the file and the
    // reason in ErrorDescription) and stops; the document itself goes on. A PDF keeps its failure
    // for ConvertDocument (pdfExport()). KillDoc removes what was written, and so does
    // discardExport, which leaves the document as it is (a job that failed or was cancelled,
    // whose output must not replace an earlier one).
    void discardExport();
    const std::string& ExportFile() const { return m_export.File; }
    void setExportFile(const std::string& path) { m_export.File = path; }
    surface::ExportFormat ExportFormat() const { return m_export.Format; }
    void setExportFormat(surface::ExportFormat format) { m_export.Format = format; }
    // 1: paged HTML gets the navigation bars.
    int HtmlPaging() const { return m_export.HtmlPaging; }
    void setHtmlPaging(int paging) { m_export.HtmlPaging = paging; }
    // Whether a document made with ExportFile set keeps its pages once the file has them (the
    // default). A job that only exports turns it off for documents it starts from then on: each
    // page is let go once written, so a long job holds a few pages at a time. The page count
    // stays, and SearchText finds text on them still (their body text is kept), but there is
    // nothing to preview, print or convert again.
    bool KeepsExportedPages() const { return m_export.KeepPages; }
    void setKeepsExportedPages(bool keep) { m_export.KeepPages = keep; }
    // Templates 0 (top of every page) and 1 (bottom) of the paged HTML navigation bar, the
    // program's own markup: "%s" the links to the first, previous, next and last page, "%d" the
    // page number and the page count (see ExportSettings).
    std::string NavigationTemplate(int index) const;
    bool setNavigationTemplate(int index, const std::string& text);
    // Text copied into the export file as it stands, in document order; never drawn.
    bool WriteRaw(std::string_view text);
    // Bookmarks, links and the title, for outputs that have them (PDF); the pages look the same
    // with or without them. A destination is a named place: the top of the next text, table row
    // or picture placed after it is marked (at the end, the writing position); a name keeps its
    // first place.
    void markDestination(const std::string& name);
    // An outline entry at a depth (0 the outermost) leading to the destination, marked here.
    void addBookmark(int level, const std::string& title, const std::string& destination);
    // Text written until endLink leads to the destination, or to the top of fallbackPage (from 1,
    // 0 for none) when the destination never gets a place.
    void beginLink(const std::string& destination, int fallbackPage = 0);
    void endLink();
    void setTitle(const std::string& title);

    // The PDF an export wrote while the document was made: its file, whether it was completed
    // when the document ended, or why it failed.
    struct PdfExport {
        std::string File;
        bool Written = false;
        std::string Error;
    };
    const PdfExport& pdfExport() const { return m_export.Pdf; }

    // The last error raised and its description, until clearError: clear it before a change
    // to learn whether that change failed.
    SurfaceError ErrorCode() const { return m_error; }
    const std::string& ErrorDescription() const { return m_errorDescription; }
    void clearError() {
        m_error = SurfaceError::None;
        m_errorDescription.clear();
    }

private:
    friend class TablePlacement;
    friend class RichTextLayout;

    // Positions within this distance count as the same (float storage, rounding of sums).
    static constexpr double Tolerance = 0.5;

    // The surface's state comes in parts, each worked on by one file; the other files reach a
    // part through the small operations declared beside it.

    // The document being made and what it reports (PrintSurface.cpp).
    bool fail(SurfaceError error, const std::string& detail = {});
    bool requireOpen();
    Page& currentPage();
    void openPage();
    void closePage();
    void openColumn();
    void announceColumn();

    SurfaceEvents* m_events = nullptr;
    std::shared_ptr<Document> m_document;
    DocState m_state = DocState::Empty;
    bool m_inEvent = false; // a page or column event is running
    SurfaceError m_error = SurfaceError::None;
    std::string m_errorDescription;
    StyleCollection m_styles{*this};

    // The writing position, the line being written and the spacing that moves it on
    // (PrintSurface.cpp).
    struct LineState {
        std::size_t FirstItem = 0;
        double Top = 0;
        double Ascent = 0;
        double Descent = 0;
        bool HasRuns = false;
        bool MixedAscent = false;
        float LastEnd = -1;
    };
    struct Cursor {
        double X = 1440;
        double Y = 1440;
        int Column = 1;
        int LineNumber = 1;
        double LineSpacing = 100;
        double IndentLeft = 0;
        double SpaceAfter = 0;
        LineState Line;
    };
    void moveToColumnTop();
    void finishLine(bool advance);
    // A block (table, rich text) begins below a line holding text.
    void finishOpenLine();
    // An empty line at the left edge of the column, at the current height.
    void startLineHere();
    // Records a line of the given height from the current position and moves below it.
    void feedLine(double height);
    void moveDown(double twips) { m_cursor.Y += twips; }
    // Whether text of that height, written now, would start the next column by itself. A line
    // at the top of a column stays, however tall: the next column would not hold it either.
    // Asked at every token.
    bool overflows(double height) const {
        return !m_inEvent && m_cursor.Y + height > AreaBottom() + Tolerance &&
               m_cursor.Y > AreaTop() + Tolerance;
    }
    // After fewer columns were set, a column past the last becomes the last.
    void keepColumnWithin(int columns) { m_cursor.Column = std::min(m_cursor.Column, columns); }
    void writeRun(std::string_view text);
    bool breakBefore(double height);
    std::string cleanText(std::string_view text, double x) const;

    Cursor m_cursor;

    // The current font and the measuring caches (PrintSurface.cpp).
    struct Measured {
        const FontFace* Face = nullptr;
        double Size = 0;
        std::array<char, 48> Text{}; // tokens are short; longer text is not kept
        std::size_t Length = 0;
        double Width = 0;
        bool Shaped = false;
    };
    struct FontState {
        FontSettings Settings;
        std::unique_ptr<FontCache> Cache;
        std::unique_ptr<FontMetrics> Metrics;
        mutable bool MetricsValid = false;
        FontId Id = 0;
        bool IdValid = false;
        QRgb TextRgb = 0xFF000000;
        mutable Measured LastMeasured; // the text measured last, see measure()
        double MeasuredWidth = 0;      // by MeasureText
        double MeasuredHeight = 0;
        std::uint64_t Changes = 0;
    };
    const FontMetrics& currentMetrics() const;
    FontId currentFontId();
    void fontChanged();
    double measure(const FontMetrics& font, std::string_view text, bool* shaped) const;
    // Fonts besides the current one (table cells, header and footer, rich text): their metrics,
    // and their id in the document, which adds them to its fonts.
    FontMetrics fontMetrics(const FontDescription& description);
    FontId fontId(const FontDescription& description);

    FontState m_fonts;

    // Lines drawn by DrawLine and around tables (PrintSurface.cpp).
    struct Pen {
        std::uint32_t Color = 0;
        double Width = 1;
    };
    static void addLine(Page& page, double x1, double y1, double x2, double y2, double width,
                        QRgb color, LineRole role = LineRole::Drawing);

    Pen m_pen;

    // The sheet, its margins and columns, and what is drawn around every page
    // (PrintSurfacePage.cpp). The printable area is worked out again only after a setting it
    // depends on changed, or for another column: text placement asks for it at every token.
    struct AreaGeometry {
        int Column = 0; // the column it was worked out for; 0 after a change
        double PageWidth = 0;
        double PageHeight = 0;
        double ColumnWidth = 0;
        double Left = 0;
        double Right = 0;
        double Bottom = 0;
    };
    struct PageSetup {
        int PaperSize = 1;
        double SheetWidth = 12240;
        double SheetHeight = 15840;
        Orientation SheetOrientation = Orientation::Portrait;
        int ScaleOutput = 100;
        double MarginLeft = 1440;
        double MarginTop = 1440;
        double MarginRight = 1440;
        double MarginBottom = 1440;
        int Columns = 1;
        double ColumnSpacing = 360;
        BorderStyle Border = BorderStyle::None;
        std::string Header;
        std::string Footer;
        FontSettings HeaderFont;
        mutable AreaGeometry Area;

        void geometryChanged() { Area.Column = 0; }
    };
    const AreaGeometry& area() const {
        if (m_setup.Area.Column != m_cursor.Column)
            measureArea(m_cursor.Column);
        return m_setup.Area;
    }
    void measureArea(int column) const;
    double columnWidth() const { return area().ColumnWidth; }
    double columnLeft(int column) const;
    // Records the page's printable area and draws its border, header and footer, from the
    // settings current now.
    void completePage(Page& page);
    void drawBorder(Page& page);
    void drawHeaderFooter(Page& page);
    void drawBand(Page& page, const std::string& text, double top, RunRole role);

    PageSetup m_setup;

    // The printer, the print job and the progress window (PrintSurfacePrinting.cpp).
    struct Printing {
        std::shared_ptr<PrinterOutput> Output;
        std::shared_ptr<const DeviceCatalog> Catalog;
        std::string Device;
        std::string DocName = "Quillon";
        int Copies = 1;
        int PaperBin = 7;
        int PrintQuality = -4;
        int Duplex = 1;
        int ChosenFirst = 1; // the pages the printer dialog chose
        int ChosenLast = 0;
        bool ProgressWindow = false;
        bool ProgressShown = false;
        std::string ProgressText;
    };
    bool printPages(int firstPage, int lastPage);
    bool printChosenPages();
    void showProgress(int page);
    void hideProgress();

    Printing m_printer;

    // Preview settings, kept for the preview window (PrintSurfacePreview.cpp).
    struct PreviewSettings {
        double Zoom = 100;
        ZoomFit Fit = ZoomFit::Percentage;
        double ZoomMin = 10;
        double ZoomMax = 400;
        int ShownPage = 1;
        bool Enabled = true;
        std::uint32_t BackColor = 0x80000005u;
        std::uint32_t EmptyColor = 0x8000000Cu;
        std::string ControlName;
    };

    PreviewSettings m_preview;

    // The export file written while the document is made (PrintSurfaceExport.cpp).
    struct ExportTarget {
        std::string File;
        surface::ExportFormat Format = surface::ExportFormat::HtmlPlain;
        int HtmlPaging = 0;
        bool KeepPages = true;
        std::array<std::string, 2> NavigationTemplates;
        std::unique_ptr<ExportWriter> Writer;
        PdfExport Pdf;
    };
    void startExport();
    void exportPage(const Page& page);
    void finishExport();
    // Stops the export and removes what it wrote.
    void cancelExport();
    void exportFailed();

    ExportTarget m_export;

    // Destinations waiting for their place, and the link the text written now leads to
    // (PrintSurfaceLinks.cpp).
    struct Navigation {
        std::vector<std::uint32_t> Pending;
        bool Linking = false;
        std::uint32_t Target = PageLink::NoDestination;
        int FallbackPage = 0;
    };
    void placeDestinations(double top);
    void addLinkArea(Page& page, const PageLink& area);
    void textPlaced(double x, double top, double width, double height);
    void resolveLinks(Page& page);

    Navigation m_navigation;

    // The table between OpenTable and CloseTable, and the settings of tables
    // (PrintSurfaceTable.cpp).
    struct Tables {
        std::string Separators = "\t\r";
        BorderStyle Borders = BorderStyle::None;
        std::unique_ptr<TableDraft> Draft;
    };
    void discardTable();
    void layOutTable();
    void drawTableBorders(const std::vector<double>& edges, double left, double top, double bottom,
                          const std::vector<double>& rowTops);
    static std::uint8_t tableRowBorders(BorderStyle style, bool firstRow, bool lastRow);

    Tables m_tables;
};

} // namespace quillon::surface
