#include "surface/PrintSurface.h"

#include "surface/Colors.h"
#include "surface/DeviceCatalog.h"
#include "surface/ExportWriter.h"
#include "surface/FontCache_p.h"
#include "surface/PaperSizes.h"
#include "surface/Picture.h"
#include "surface/PrinterOutput.h"
#include "surface/TableLayout_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quillon::surface {
namespace {

// Sets a flag for the lifetime of a scope, so an event handler that throws leaves it cleared.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag)
        : m_flag(flag) {
        m_flag = true;
    }
    ~ScopedFlag() { m_flag = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& m_flag;
};

// Tab stops are eight blanks apart, from the left edge of the line.
constexpr int TabStopBlanks = 8;
// Positions within this distance count as the same (float storage, rounding of sums).
constexpr double Tolerance = 0.5;

// Eight bytes at a time: every token passes here twice.
bool hasControlCharacters(std::string_view text) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, text.data() + at, 8);
        // A byte below 0x20 borrows into its high bit; bytes of 0x80 and above are left out.
        if ((bytes - ones * 0x20) & ~bytes & highs)
            return true;
    }
    return std::any_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

int lineCount(std::string_view text) {
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

PrintSurface::PrintSurface()
    : m_document(std::make_shared<Document>())
    , m_output(defaultPrinterOutput())
    , m_catalog(defaultDeviceCatalog())
    , m_fontCache(std::make_unique<FontCache>())
    , m_metrics(std::make_unique<FontMetrics>()) {}

PrintSurface::~PrintSurface() = default;

bool PrintSurface::fail(SurfaceError error, const std::string& detail) {
    m_error = error;
    m_errorDescription = describe(error);
    if (!detail.empty())
        m_errorDescription += ": " + detail;
    if (m_events)
        m_events->Error(error);
    return false;
}

bool PrintSurface::requireOpen() {
    return m_state == DocState::Open || fail(SurfaceError::NoDocument);
}

Page& PrintSurface::currentPage() {
    return m_document->lastPage();
}

int PrintSurface::PageCount() const {
    return m_document->pageCount();
}

// ---- Document -------------------------------------------------------------------------------

bool PrintSurface::StartDoc() {
    if (m_state == DocState::Open)
        return fail(SurfaceError::DocumentBusy);
    m_document = std::make_shared<Document>();
    m_fontCache->forgetIds();
    m_fontIdValid = false;
    m_table.reset();
    m_navigation = {};
    m_previewPage = 1;
    m_state = DocState::Open;
    startExport();
    openPage();
    return true;
}

bool PrintSurface::EndDoc() {
    if (m_state != DocState::Open)
        return true;
    placeDestinations(m_y);
    closePage();
    m_state = DocState::Closed;
    finishExport();
    hideProgress();
    return m_preview || printChosenPages();
}

void PrintSurface::KillDoc() {
    if (m_export)
        m_export->cancel();
    m_export.reset();
    m_pdfExport = {};
    m_document = std::make_shared<Document>();
    m_fontCache->forgetIds();
    m_fontIdValid = false;
    m_table.reset();
    m_line = LineState{};
    m_navigation = {};
    m_state = DocState::Empty;
    hideProgress();
}

// A page or column asked for while one begins or ends would be empty, or would finish a page
// twice: such requests from event handlers are ignored.
bool PrintSurface::NewPage() {
    if (!requireOpen() || m_inEvent)
        return false;
    closePage();
    openPage();
    return true;
}

bool PrintSurface::NewColumn() {
    if (!requireOpen() || m_inEvent)
        return false;
    if (m_column >= m_columns)
        return NewPage();
    finishLine(false);
    ++m_column;
    m_areaValid = false;
    openColumn();
    return true;
}

void PrintSurface::openPage() {
    m_document->addPage(PageWidth(), PageHeight(), m_scaleOutput / 100.0);
    m_document->words().beginPage(PageCount());
    m_column = 1;
    m_areaValid = false;
    m_currentLine = 1;
    moveToColumnTop();
    showProgress(PageCount());
    if (m_events) {
        ScopedFlag inEvent(m_inEvent);
        m_events->NewPage();
    }
    announceColumn();
}

void PrintSurface::openColumn() {
    moveToColumnTop();
    announceColumn();
}

void PrintSurface::moveToColumnTop() {
    m_y = AreaTop();
    m_x = AreaLeft() + m_indentLeft;
    m_line = LineState{};
    m_line.Top = m_y;
}

void PrintSurface::announceColumn() {
    if (!m_events)
        return;
    ScopedFlag inEvent(m_inEvent);
    m_events->NewColumn();
}

void PrintSurface::closePage() {
    finishLine(false);
    Page& page = currentPage();
    page.setArea({static_cast<float>(m_marginLeft), static_cast<float>(m_marginTop),
                  static_cast<float>(m_marginRight), static_cast<float>(m_marginBottom), m_columns,
                  static_cast<float>(m_columnSpacing)});
    drawBorder(page);
    drawHeaderFooter(page);
    if (m_events) {
        ScopedFlag inEvent(m_inEvent);
        m_events->AfterFooter();
    }
    resolveLinks(page);
    exportPage(page);
}

// ---- Device ---------------------------------------------------------------------------------

void PrintSurface::setDeviceCatalog(std::shared_ptr<const DeviceCatalog> catalog) {
    m_catalog = catalog ? std::move(catalog) : std::make_shared<NoDeviceCatalog>();
}

bool PrintSurface::setDevice(const std::string& name) {
    if (!name.empty()) {
        const std::vector<std::string> names = m_catalog->deviceNames();
        if (std::find(names.begin(), names.end(), name) == names.end())
            return fail(SurfaceError::PrinterNotAvailable, name);
    }
    m_device = name;
    return true;
}

int PrintSurface::DeviceCount() const {
    return static_cast<int>(m_catalog->deviceNames().size());
}

std::string PrintSurface::DeviceName(int index) const {
    const std::vector<std::string> names = m_catalog->deviceNames();
    return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : std::string();
}

bool PrintSurface::offersPaperSize(int windowsPaperCode) const {
    return m_catalog->offersPaperSize(m_device, windowsPaperCode);
}

bool PrintSurface::offersPaperBin(int windowsBinCode) const {
    return m_catalog->offersPaperBin(m_device, windowsBinCode);
}

bool PrintSurface::setPaperSize(int windowsPaperCode) {
    if (windowsPaperCode == PaperCustom) {
        m_paperSize = PaperCustom;
        return true;
    }
    const std::optional<SheetSize> sheet = paperSizeTwips(windowsPaperCode);
    if (!sheet)
        return fail(SurfaceError::InvalidArgument,
                    "no paper size has the code " + std::to_string(windowsPaperCode));
    m_paperSize = windowsPaperCode;
    m_sheetWidth = sheet->Width;
    m_sheetHeight = sheet->Height;
    m_areaValid = false;
    return true;
}

// ---- Geometry -------------------------------------------------------------------------------

void PrintSurface::measureArea() const {
    const bool landscape = m_orientation == Orientation::Landscape;
    AreaGeometry& area = m_area;
    area.PageWidth = (landscape ? m_sheetHeight : m_sheetWidth) * 100.0 / m_scaleOutput;
    area.PageHeight = (landscape ? m_sheetWidth : m_sheetHeight) * 100.0 / m_scaleOutput;
    const double width = area.PageWidth - m_marginLeft - m_marginRight;
    area.ColumnWidth = (width - (m_columns - 1) * m_columnSpacing) / m_columns;
    area.Left = m_marginLeft + (m_column - 1) * (area.ColumnWidth + m_columnSpacing);
    area.Right = area.Left + area.ColumnWidth;
    area.Bottom = area.PageHeight - m_marginBottom;
    m_areaValid = true;
}

bool PrintSurface::setPageSize(double width, double height) {
    if (width <= 0 || height <= 0)
        return fail(SurfaceError::InvalidArgument, "a page needs a positive width and height");
    m_paperSize = PaperCustom;
    m_sheetWidth = width;
    m_sheetHeight = height;
    m_areaValid = false;
    return true;
}

double PrintSurface::columnLeft(int column) const {
    return m_marginLeft + (column - 1) * (columnWidth() + m_columnSpacing);
}

bool PrintSurface::setColumns(int columns) {
    if (columns < 1)
        return fail(SurfaceError::InvalidArgument, "a page has at least one column");
    m_columns = columns;
    m_column = std::min(m_column, m_columns);
    m_areaValid = false;
    return true;
}

void PrintSurface::setCurrentY(double twips) {
    if (m_line.HasRuns && std::fabs(twips - m_line.Top) > 0)
        finishLine(false);
    m_y = twips;
    m_line.Top = twips;
}

// ---- Fonts ----------------------------------------------------------------------------------

void PrintSurface::fontChanged() {
    m_metricsValid = false;
    m_fontIdValid = false;
}

const FontMetrics& PrintSurface::currentMetrics() const {
    if (!m_metricsValid) {
        *m_metrics = m_fontCache->lookup(m_font).Metrics;
        m_metricsValid = true;
    }
    return *m_metrics;
}

FontId PrintSurface::currentFontId() {
    if (!m_fontIdValid) {
        m_fontId = m_fontCache->id(m_fontCache->lookup(m_font), *m_document);
        m_fontIdValid = true;
    }
    return m_fontId;
}

FontId PrintSurface::fontId(const FontDescription& description) {
    return m_fontCache->id(m_fontCache->lookup(description), *m_document);
}

bool PrintSurface::setFontName(const std::string& name) {
    if (name.empty())
        return fail(SurfaceError::InvalidArgument, "a font needs a name");
    if (name != m_font.Name) {
        m_font.Name = name;
        fontChanged();
    }
    return true;
}

bool PrintSurface::setFontSize(double points) {
    if (!(points > 0) || points > 1638)
        return fail(SurfaceError::InvalidArgument,
                    "no font has the size " + std::to_string(points));
    if (points != m_font.Size) {
        m_font.Size = points;
        fontChanged();
    }
    return true;
}

void PrintSurface::setFontBold(bool bold) {
    if (bold != m_font.Bold) {
        m_font.Bold = bold;
        fontChanged();
    }
}

void PrintSurface::setFontItalic(bool italic) {
    if (italic != m_font.Italic) {
        m_font.Italic = italic;
        fontChanged();
    }
}

void PrintSurface::setFontUnderline(bool underline) {
    if (underline != m_font.Underline) {
        m_font.Underline = underline;
        fontChanged();
    }
}

void PrintSurface::setTextColor(std::uint32_t windowsColor) {
    m_font.Color = windowsColor;
    m_textRgb = toRgb(windowsColor);
}

bool PrintSurface::setFont(const FontSettings& font) {
    if (font.Name.empty() || !(font.Size > 0) || font.Size > 1638)
        return fail(SurfaceError::InvalidArgument, "not a usable font: '" + font.Name + "'");
    // Styles are applied at every token, mostly to the font already set.
    if (font.Color != m_font.Color) {
        m_font.Color = font.Color;
        m_textRgb = toRgb(font.Color);
    }
    if (!(font.Size == m_font.Size && font.Bold == m_font.Bold && font.Italic == m_font.Italic &&
          font.Underline == m_font.Underline && font.Name == m_font.Name)) {
        fontChanged();
        m_font = font;
    }
    return true;
}

// ---- Text -----------------------------------------------------------------------------------

bool PrintSurface::WriteText(std::string_view text) {
    if (!requireOpen())
        return false;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        std::string_view piece =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!piece.empty() && piece.back() == '\r')
            piece.remove_suffix(1);
        if (!piece.empty())
            writeRun(piece);
        if (end == std::string_view::npos)
            break;
        finishLine(true);
        start = end + 1;
    }
    return true;
}

// Tabs become blanks up to the next tab stop; other control characters are dropped.
std::string PrintSurface::cleanText(std::string_view text, double x) const {
    const FontMetrics& font = currentMetrics();
    const double blank = std::max(textWidth(font, " "), 1.0);
    const double lineStart = AreaLeft() + m_indentLeft;
    std::string clean;
    std::size_t piece = clean.size();
    for (char c : text) {
        if (c == '\t') {
            x += textWidth(font, std::string_view(clean).substr(piece));
            const double column = std::max(0.0, (x - lineStart) / blank);
            const int blanks =
                TabStopBlanks - static_cast<int>(std::floor(column + 0.001)) % TabStopBlanks;
            clean.append(static_cast<std::size_t>(blanks), ' ');
            x += blanks * blank;
            piece = clean.size();
        } else if (static_cast<unsigned char>(c) >= 0x20) {
            clean += c;
        }
    }
    return clean;
}

void PrintSurface::writeRun(std::string_view text) {
    std::string clean;
    if (hasControlCharacters(text)) {
        clean = cleanText(text, m_x);
        text = clean;
        if (text.empty())
            return;
    }
    while (text.size() > TextRun::MaxLength) {
        const std::size_t cut = characterBoundary(text, TextRun::MaxLength);
        writeRun(text.substr(0, cut));
        text.remove_prefix(cut);
    }
    if (m_line.HasRuns && std::fabs(m_y - m_line.Top) > 0)
        finishLine(false);
    breakBefore(currentMetrics().height());
    const FontMetrics& font = currentMetrics();
    bool shaped = false;
    const double width = measure(font, text, &shaped);

    TextRun run;
    run.X = static_cast<float>(m_x);
    run.Baseline = static_cast<float>(m_y + font.Ascent);
    run.Width = static_cast<float>(width);
    run.Font = currentFontId();
    run.Color = m_textRgb;
    run.Shaped = shaped;

    Page& page = currentPage();
    if (!m_line.HasRuns) {
        m_line.FirstItem = page.items().size();
        m_line.Top = m_y;
        m_line.Ascent = font.Ascent;
        m_line.Descent = font.Descent;
        m_line.HasRuns = true;
    } else {
        m_line.MixedAscent = m_line.MixedAscent || font.Ascent != m_line.Ascent;
        m_line.Ascent = std::max(m_line.Ascent, font.Ascent);
        m_line.Descent = std::max(m_line.Descent, font.Descent);
    }
    // Text continuing the last run in its font and colour joins it: a listing alternates few
    // styles, so this keeps pages small and rendering quick.
    TextRun* open = page.items().size() > m_line.FirstItem ? page.openRun() : nullptr;
    if (open && !shaped && !open->Shaped && open->Role == RunRole::Body &&
        open->TextLength + text.size() <= TextRun::MaxLength && open->Font == run.Font &&
        open->Color == run.Color && open->Baseline == run.Baseline &&
        std::fabs(open->X + open->Width - run.X) < Tolerance)
        page.extendRun(*open, text, static_cast<float>(m_x + width - open->X));
    else
        page.addRun(run, text);

    WordIndexFeed& words = m_document->words();
    if (std::fabs(run.X - m_line.LastEnd) > Tolerance)
        words.breakWord();
    words.add(text);
    m_line.LastEnd = run.X + run.Width;
    textPlaced(m_x, m_y, width, font.height());
    m_x += width;
}

// Text that would end below the printable area goes to the next column or page, in the font
// it was written in (page and column events may change the font).
bool PrintSurface::breakBefore(double height) {
    if (m_inEvent)
        return false;
    if (m_y + height <= AreaBottom() + Tolerance || m_y <= AreaTop() + Tolerance)
        return false;
    const FontSettings font = m_font;
    NewColumn();
    setFont(font);
    return true;
}

void PrintSurface::finishLine(bool advance) {
    Page& page = currentPage();
    // Text of several sizes on one line shares the baseline of the tallest.
    if (m_line.HasRuns && m_line.MixedAscent) {
        const auto baseline = static_cast<float>(m_line.Top + m_line.Ascent);
        auto& items = page.items();
        for (std::size_t i = m_line.FirstItem; i < items.size(); ++i)
            if (auto* run = std::get_if<TextRun>(&items[i]); run && run->Role == RunRole::Body)
                run->Baseline = baseline;
    }
    m_document->words().breakWord();
    if (advance) {
        const double height =
            m_line.HasRuns ? m_line.Ascent + m_line.Descent : currentMetrics().height();
        const double step = height * m_lineSpacing / 100.0;
        page.add(LineFeed{static_cast<float>(m_y), static_cast<float>(step)});
        m_y += step + m_spaceAfter;
        m_x = AreaLeft() + m_indentLeft;
        ++m_currentLine;
    }
    m_line = LineState{};
    m_line.Top = m_y;
}

double PrintSurface::TextWidth(std::string_view text) const {
    const FontMetrics& font = currentMetrics();
    if (!hasControlCharacters(text))
        return measure(font, text, nullptr);
    double widest = 0;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        std::string clean;
        if (hasControlCharacters(line)) {
            clean = cleanText(line, AreaLeft() + m_indentLeft);
            line = clean;
        }
        widest = std::max(widest, textWidth(font, line));
        if (end == std::string_view::npos)
            return widest;
        start = end + 1;
    }
}

// Jobs measure a piece of text to see whether it fits, then write it: the second measuring of
// the same text in the same font is the first one's.
double PrintSurface::measure(const FontMetrics& font, std::string_view text, bool* shaped) const {
    if (text.empty())
        return 0;
    Measured& last = m_lastMeasured;
    const bool same = last.Face == font.Face && last.Size == font.Size &&
                      last.Length == text.size() &&
                      std::memcmp(last.Text.data(), text.data(), text.size()) == 0;
    if (!same) {
        bool isShaped = false;
        const double width = textWidth(font, text, &isShaped);
        if (text.size() > last.Text.size()) { // long text is measured each time
            if (shaped && isShaped)
                *shaped = true;
            return width;
        }
        std::memcpy(last.Text.data(), text.data(), text.size());
        last.Length = text.size();
        last.Width = width;
        last.Shaped = isShaped;
        last.Size = font.Size;
        last.Face = font.Face;
    }
    if (shaped && last.Shaped)
        *shaped = true;
    return last.Width;
}

double PrintSurface::TextHeight(std::string_view text) const {
    return lineCount(text) * currentMetrics().height();
}

void PrintSurface::MeasureText(std::string_view text) {
    const double height = currentMetrics().height();
    m_measuredWidth = TextWidth(text);
    m_measuredHeight = height + (lineCount(text) - 1) * height * m_lineSpacing / 100.0;
}

int PrintSurface::SearchText(std::string_view text, bool matchCase, int firstPage) const {
    return m_document->findText(text, matchCase, firstPage);
}

// ---- Drawing --------------------------------------------------------------------------------

void PrintSurface::addLine(Page& page, double x1, double y1, double x2, double y2, double width,
                           QRgb color, LineRole role) {
    page.add(LineItem{static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                      static_cast<float>(y2), static_cast<float>(width), color, role});
}

bool PrintSurface::DrawLine(double x1, double y1, double x2, double y2) {
    if (!requireOpen())
        return false;
    addLine(currentPage(), x1, y1, x2, y2, m_penWidth, toRgb(m_penColor));
    return true;
}

bool PrintSurface::DrawPicture(const Picture& picture, double left, double top, double width,
                               double height, Alignment align) {
    if (!requireOpen())
        return false;
    if (picture.isNull())
        return fail(SurfaceError::PictureUnreadable, picture.errorText());
    double w = picture.Width();
    double h = picture.Height();
    double boxWidth = w;
    if (width > 0 || height > 0) {
        const double scale = width > 0 && height > 0 ? std::min(width / w, height / h)
                             : width > 0             ? width / w
                                                     : height / h;
        w *= scale;
        h *= scale;
        boxWidth = width > 0 ? width : w;
    }
    double x = left;
    if (align == Alignment::Centre)
        x += (boxWidth - w) / 2;
    else if (align == Alignment::Right)
        x += boxWidth - w;
    placeDestinations(top);
    currentPage().add(PictureItem{static_cast<float>(x), static_cast<float>(top),
                                  static_cast<float>(w), static_cast<float>(h),
                                  m_document->keepImage(picture.contentKey(), picture.image())});
    return true;
}

// ---- Preview and export settings ------------------------------------------------------------

void PrintSurface::setZoom(double percent) {
    m_zoom = std::clamp(percent, m_zoomMin, std::max(m_zoomMin, m_zoomMax));
}

void PrintSurface::setZoomMin(double percent) {
    m_zoomMin = std::max(1.0, percent);
    setZoom(m_zoom);
}

void PrintSurface::setZoomMax(double percent) {
    m_zoomMax = std::max(1.0, percent);
    setZoom(m_zoom);
}

void PrintSurface::setPreviewPage(int page) {
    m_previewPage = std::clamp(page, 1, std::max(1, PageCount()));
}

void PrintSurface::userPaged(int page) {
    if (m_events)
        m_events->BeforeUserPage(page);
    setPreviewPage(page);
    if (m_events)
        m_events->AfterUserPage();
}

void PrintSurface::userZoomed(double zoom) {
    if (m_events)
        m_events->BeforeUserZoom(zoom);
    setZoom(zoom);
    if (m_events)
        m_events->AfterUserZoom();
}

std::string PrintSurface::NavigationTemplate(int index) const {
    return index == 0 || index == 1 ? m_navigationTemplates[index] : std::string();
}

bool PrintSurface::setNavigationTemplate(int index, const std::string& text) {
    if (index != 0 && index != 1)
        return fail(SurfaceError::InvalidArgument, "navigation templates are 0 and 1");
    m_navigationTemplates[index] = text;
    return true;
}

bool PrintSurface::WriteRaw(std::string_view text) {
    if (!requireOpen())
        return false;
    currentPage().addRaw(text);
    return true;
}

} // namespace quillon::surface
