#pragma once

#include "surface/Document.h"
#include "surface/Fonts.h"
#include "surface/StyleCollection.h"
#include "surface/SurfaceError.h"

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
// Export format codes: one HTML file (0, 1), one HTML file per page (2, 3), RTF (4); PDF (99)
// is written from the finished document by ConvertDocument, so the surface writes nothing then.
enum class ExportFormat : int {
    HtmlPlain = 0,
    Html = 1,
    HtmlPaged = 2,
    HtmlPagedNavigation = 3,
    Rtf = 4,
    Pdf = 99,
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
    int CurrentLine() const { return m_currentLine; }
    void setCurrentLine(int line) { m_currentLine = line; }
    // The pages made; they stay after EndDoc until the next StartDoc or KillDoc.
    const Document& document() const { return *m_document; }
    std::shared_ptr<const Document> sharedDocument() const { return m_document; }
    int Copies() const { return m_copies; }
    void setCopies(int copies) { m_copies = copies < 1 ? 1 : copies; }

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
    const std::string& DocName() const { return m_docName; }
    void setDocName(const std::string& name) { m_docName = name; }

    // Device. An empty device name stands for the default printer.
    const std::string& Device() const { return m_device; }
    // False (and the device unchanged) for a name the catalog does not know.
    bool setDevice(const std::string& name);
    int DeviceCount() const;
    std::string DeviceName(int index) const;
    bool offersPaperSize(int windowsPaperCode) const;
    bool offersPaperBin(int windowsBinCode) const;
    void setDeviceCatalog(std::shared_ptr<const DeviceCatalog> catalog);
    int PaperSize() const { return m_paperSize; }
    // Windows paper code; 256 keeps the current sheet. Takes effect from the next page.
    bool setPaperSize(int windowsPaperCode);
    int PaperBin() const { return m_paperBin; }
    void setPaperBin(int windowsBinCode) { m_paperBin = windowsBinCode; }
    Orientation PageOrientation() const { return m_orientation; }
    void setPageOrientation(Orientation orientation) {
        m_orientation = orientation;
        m_areaValid = false;
    }
    int PrintQuality() const { return m_printQuality; }
    void setPrintQuality(int quality) { m_printQuality = quality; }
    int Duplex() const { return m_duplex; }
    // 1 one-sided, 2 horizontal (bound at the short edge), 3 vertical (at the long edge). A
    // two-sided setting the device cannot print raises NotSupported and is not taken.
    bool setDuplex(int duplex);
    // Per cent: the page is laid out that much larger or smaller and scaled onto the sheet.
    int ScaleOutput() const { return m_scaleOutput; }
    void setScaleOutput(int percent) {
        m_scaleOutput = percent > 0 ? percent : 100;
        m_areaValid = false;
    }

    // Geometry, twips, in page coordinates (after ScaleOutput).
    double PageWidth() const { return area().PageWidth; }
    double PageHeight() const { return area().PageHeight; }
    // A custom sheet (PaperSize becomes 256), portrait width and height.
    bool setPageSize(double width, double height);
    double MarginLeft() const { return m_marginLeft; }
    double MarginTop() const { return m_marginTop; }
    double MarginRight() const { return m_marginRight; }
    double MarginBottom() const { return m_marginBottom; }
    void setMarginLeft(double twips) {
        m_marginLeft = twips;
        m_areaValid = false;
    }
    void setMarginTop(double twips) { m_marginTop = twips; }
    void setMarginRight(double twips) {
        m_marginRight = twips;
        m_areaValid = false;
    }
    void setMarginBottom(double twips) {
        m_marginBottom = twips;
        m_areaValid = false;
    }
    // The printable area of the current column; always current, so RefreshArea does nothing.
    void RefreshArea() {}
    double AreaLeft() const { return area().Left; }
    double AreaRight() const { return area().Right; }
    double AreaTop() const { return m_marginTop; }
    double AreaBottom() const { return area().Bottom; }
    double CurrentX() const { return m_x; }
    double CurrentY() const { return m_y; }
    void setCurrentX(double twips) { m_x = twips; }
    void setCurrentY(double twips);
    int Columns() const { return m_columns; }
    bool setColumns(int columns);
    int CurrentColumn() const { return m_column; }
    double ColumnSpacing() const { return m_columnSpacing; }
    void setColumnSpacing(double twips) {
        m_columnSpacing = twips < 0 ? 0 : twips;
        m_areaValid = false;
    }
    double LineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(double percent) { m_lineSpacing = percent > 0 ? percent : 100; }
    double IndentLeft() const { return m_indentLeft; }
    void setIndentLeft(double twips) { m_indentLeft = twips; }
    double SpaceAfter() const { return m_spaceAfter; }
    void setSpaceAfter(double twips) { m_spaceAfter = twips; }
    BorderStyle PageBorder() const { return m_pageBorder; }
    void setPageBorder(BorderStyle border) { m_pageBorder = border; }

    // Text.
    bool WriteText(std::string_view text);
    double TextWidth(std::string_view text) const;
    // Lines times the height of a line of the current font.
    double TextHeight(std::string_view text) const;
    // Measures text as WriteText would lay it out (lines LineSpacing apart).
    void MeasureText(std::string_view text);
    double MeasuredWidth() const { return m_measuredWidth; }
    double MeasuredHeight() const { return m_measuredHeight; }
    const std::string& FontName() const { return m_font.Name; }
    bool setFontName(const std::string& name);
    double FontSize() const { return m_font.Size; }
    bool setFontSize(double points);
    bool FontBold() const { return m_font.Bold; }
    void setFontBold(bool bold);
    bool FontItalic() const { return m_font.Italic; }
    void setFontItalic(bool italic);
    bool FontUnderline() const { return m_font.Underline; }
    void setFontUnderline(bool underline);
    std::uint32_t TextColor() const { return m_font.Color; }
    void setTextColor(std::uint32_t windowsColor);
    const FontSettings& Font() const { return m_font; }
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
    std::uint32_t PenColor() const { return m_penColor; }
    void setPenColor(std::uint32_t windowsColor) { m_penColor = windowsColor; }
    double PenWidth() const { return m_penWidth; }
    void setPenWidth(double twips) { m_penWidth = twips < 0 ? 0 : twips; }
    bool DrawLine(double x1, double y1, double x2, double y2);
    // Draws the picture at its own size, or fitted into width x height (keeping its shape) and
    // placed in that box by align. An unreadable (null) picture raises PictureUnreadable.
    bool DrawPicture(const Picture& picture, double left, double top, double width = 0,
                     double height = 0, Alignment align = Alignment::Left);

    // Tables: OpenTable, FillTable, TableCellSetting..., CloseTable lays the table out.
    // Formats: per column an alignment ("<" left, "^" centre, ">" right) and a width in twips.
    const std::string& TableSeparators() const { return m_tableSeparators; }
    // Two characters: the column separator and the row separator.
    bool setTableSeparators(const std::string& separators);
    BorderStyle TableBorders() const { return m_tableBorders; }
    void setTableBorders(BorderStyle borders) { m_tableBorders = borders; }
    bool OpenTable();
    bool FillTable(std::string_view formats, std::string_view header, std::string_view body);
    bool TableCellSetting(TableSetting setting, int row1, int col1, int row2, int col2,
                          const TableValue& value);
    int TableRows() const;
    int TableColumns() const;
    bool CloseTable();

    // Header and footer: up to three parts split by "|" (left, centre, right); "%d" is the page
    // number.
    const std::string& Header() const { return m_header; }
    void setHeader(const std::string& text) { m_header = text; }
    const std::string& Footer() const { return m_footer; }
    void setFooter(const std::string& text) { m_footer = text; }
    const FontSettings& HeaderFont() const { return m_headerFont; }
    void setHeaderFont(const FontSettings& font) { m_headerFont = font; }

    // Preview settings, kept for the preview window.
    double Zoom() const { return m_zoom; }
    void setZoom(double percent);
    ZoomFit ZoomMode() const { return m_zoomMode; }
    void setZoomMode(ZoomFit mode) { m_zoomMode = mode; }
    double ZoomMin() const { return m_zoomMin; }
    void setZoomMin(double percent);
    double ZoomMax() const { return m_zoomMax; }
    void setZoomMax(double percent);
    int PreviewPage() const { return m_previewPage; }
    void setPreviewPage(int page);
    // False: the document goes to the printer.
    bool Preview() const { return m_preview; }
    void setPreview(bool preview) { m_preview = preview; }
    std::uint32_t BackColor() const { return m_backColor; }
    void setBackColor(std::uint32_t windowsColor) { m_backColor = windowsColor; }
    std::uint32_t EmptyColor() const { return m_emptyColor; }
    void setEmptyColor(std::uint32_t windowsColor) { m_emptyColor = windowsColor; }
    // The surface's own progress window, shown while pages are made and printed: the user
    // interface's progress display.
    bool ProgressWindow() const { return m_progressWindow; }
    void setProgressWindow(bool shown);
    // The progress window's page text; "%d" is the page number.
    const std::string& ProgressText() const { return m_progressText; }
    void setProgressText(const std::string& text) { m_progressText = text; }
    // The name of the control hosting the surface.
    const std::string& ControlName() const { return m_controlName; }
    void setControlName(const std::string& name) { m_controlName = name; }
    // A user's paging or zooming in a preview: raises the Before and After events around it.
    void userPaged(int page);
    void userZoomed(double zoom);

    // Export: with ExportFile set when StartDoc runs, every page is written to the export file
    // in ExportFormat as it is finished, and EndDoc completes the file (see ExportWriter). An
    // export that cannot be written raises the Error event (FileNotWritable, the file and the
    // reason in ErrorDescription) and stops; the document itself goes on. KillDoc removes what
    // was written, and so does discardExport, which leaves the document as it is (a job that
    // failed or was cancelled, whose output must not replace an earlier one).
    void discardExport();
    const std::string& ExportFile() const { return m_exportFile; }
    void setExportFile(const std::string& path) { m_exportFile = path; }
    surface::ExportFormat ExportFormat() const { return m_exportFormat; }
    void setExportFormat(surface::ExportFormat format) { m_exportFormat = format; }
    // 1: paged HTML gets the navigation bars.
    int HtmlPaging() const { return m_htmlPaging; }
    void setHtmlPaging(int paging) { m_htmlPaging = paging; }
    // Templates 0 (top of every page) and 1 (bottom) of the paged HTML navigation bar, the
    // program's own markup: "%s" the links to the first, previous, next and last page, "%d" the
    // page number and the page count (see ExportSettings).
    std::string NavigationTemplate(int index) const;
    bool setNavigationTemplate(int index, const std::string& text);
    // Text copied into the export file as it stands, in document order; never drawn.
    bool WriteRaw(std::string_view text);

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

    struct LineState {
        std::size_t FirstItem = 0;
        double Top = 0;
        double Ascent = 0;
        double Descent = 0;
        bool HasRuns = false;
        bool MixedAscent = false;
        float LastEnd = -1;
    };

    bool fail(SurfaceError error, const std::string& detail = {});
    bool printPages(int firstPage, int lastPage);
    bool printChosenPages();
    void showProgress(int page);
    void hideProgress();
    bool requireOpen();
    Page& currentPage();
    void openPage();
    void closePage();
    void openColumn();
    void moveToColumnTop();
    void announceColumn();
    void finishLine(bool advance);
    void lineFeed();
    void writeRun(std::string_view text);
    bool breakBefore(double height);
    const FontMetrics& currentMetrics() const;
    FontId currentFontId();
    FontId fontId(const FontDescription& description);
    void fontChanged();
    std::string cleanText(std::string_view text, double x) const;
    double measure(const FontMetrics& font, std::string_view text, bool* shaped) const;
    // The page's geometry, worked out again only after a setting it depends on changed: text
    // placement asks for it at every token.
    struct AreaGeometry {
        double PageWidth = 0;
        double PageHeight = 0;
        double ColumnWidth = 0;
        double Left = 0; // of the current column
        double Right = 0;
        double Bottom = 0;
    };
    const AreaGeometry& area() const {
        if (!m_areaValid)
            measureArea();
        return m_area;
    }
    void measureArea() const;
    double columnWidth() const { return area().ColumnWidth; }
    double columnLeft(int column) const;
    void drawBorder(Page& page);
    void drawHeaderFooter(Page& page);
    void drawBand(Page& page, const std::string& text, double top, RunRole role);
    void layOutTable();
    void drawTableBorders(const std::vector<double>& edges, double left, double top, double bottom,
                          const std::vector<double>& rowTops);
    static std::uint8_t tableRowBorders(BorderStyle style, bool firstRow, bool lastRow);
    void addLine(Page& page, double x1, double y1, double x2, double y2, double width, QRgb color,
                 LineRole role = LineRole::Drawing);
    void startExport();
    void exportPage(const Page& page);
    void finishExport();
    void exportFailed();

    SurfaceEvents* m_events = nullptr;
    std::shared_ptr<Document> m_document;
    DocState m_state = DocState::Empty;
    bool m_inEvent = false; // a page or column event is running

    int m_currentLine = 1;
    int m_copies = 1;
    std::shared_ptr<PrinterOutput> m_output;
    std::string m_docName = "Quillon";
    int m_printFirst = 1;
    int m_printLast = 0;

    std::shared_ptr<const DeviceCatalog> m_catalog;
    std::string m_device;
    int m_paperSize = 1;
    double m_sheetWidth = 12240;
    double m_sheetHeight = 15840;
    int m_paperBin = 7;
    Orientation m_orientation = Orientation::Portrait;
    int m_printQuality = -4;
    int m_duplex = 1;
    int m_scaleOutput = 100;

    double m_marginLeft = 1440;
    double m_marginTop = 1440;
    double m_marginRight = 1440;
    double m_marginBottom = 1440;
    double m_x = 1440;
    double m_y = 1440;
    int m_columns = 1;
    int m_column = 1;
    double m_columnSpacing = 360;
    double m_lineSpacing = 100;
    double m_indentLeft = 0;
    double m_spaceAfter = 0;
    BorderStyle m_pageBorder = BorderStyle::None;
    LineState m_line;
    mutable AreaGeometry m_area;
    mutable bool m_areaValid = false;

    FontSettings m_font;
    std::unique_ptr<FontCache> m_fontCache;
    mutable std::unique_ptr<FontMetrics> m_metrics;
    mutable bool m_metricsValid = false;
    FontId m_fontId = 0;
    bool m_fontIdValid = false;
    QRgb m_textRgb = 0xFF000000;
    StyleCollection m_styles{*this};
    double m_measuredWidth = 0;
    double m_measuredHeight = 0;
    struct Measured {
        const FontFace* Face = nullptr;
        double Size = 0;
        std::array<char, 48> Text{}; // tokens are short; longer text is not kept
        std::size_t Length = 0;
        double Width = 0;
        bool Shaped = false;
    };
    mutable Measured m_lastMeasured; // the text measured last, see measure()

    std::uint32_t m_penColor = 0;
    double m_penWidth = 1;

    std::string m_tableSeparators = "\t\r";
    BorderStyle m_tableBorders = BorderStyle::None;
    std::unique_ptr<TableDraft> m_table;

    std::string m_header;
    std::string m_footer;
    FontSettings m_headerFont;

    double m_zoom = 100;
    ZoomFit m_zoomMode = ZoomFit::Percentage;
    double m_zoomMin = 10;
    double m_zoomMax = 400;
    int m_previewPage = 1;
    bool m_preview = true;
    std::uint32_t m_backColor = 0x80000005u;
    std::uint32_t m_emptyColor = 0x8000000Cu;
    bool m_progressWindow = false;
    bool m_progressShown = false;
    std::string m_progressText;
    std::string m_controlName;

    std::string m_exportFile;
    surface::ExportFormat m_exportFormat = surface::ExportFormat::HtmlPlain;
    int m_htmlPaging = 0;
    std::array<std::string, 2> m_navigationTemplates;
    std::unique_ptr<ExportWriter> m_export;

    SurfaceError m_error = SurfaceError::None;
    std::string m_errorDescription;
};

} // namespace quillon::surface
