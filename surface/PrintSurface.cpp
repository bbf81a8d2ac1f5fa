#include "surface/PrintSurface.h"

#include "platform/Unicode.h"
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

// Every token passes here twice.
bool hasControlCharacters(std::string_view text) {
    return platform::anyByteOutside(text, 0x20, 0xFF);
}

int lineCount(std::string_view text) {
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

PrintSurface::PrintSurface()
    : m_document(std::make_shared<Document>()) {
    setPrinterOutput(defaultPrinterOutput());
    setDeviceCatalog(defaultDeviceCatalog());
    m_fonts.Cache = std::make_unique<FontCache>();
    m_fonts.Metrics = std::make_unique<FontMetrics>();
}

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
    const bool releasing = !m_export.KeepPages && !m_export.File.empty();
    m_document = std::make_shared<Document>(releasing ? Document::PageLife::LetGo
                                                      : Document::PageLife::Kept);
    m_fonts.Cache->forgetIds();
    m_fonts.IdValid = false;
    discardTable();
    m_navigation = {};
    setPreviewPage(1);
    m_state = DocState::Open;
    startExport();
    openPage();
    return true;
}

bool PrintSurface::EndDoc() {
    if (m_state != DocState::Open)
        return true;
    placeDestinations(m_cursor.Y);
    closePage();
    m_state = DocState::Closed;
    finishExport();
    hideProgress();
    return Preview() || printChosenPages();
}

void PrintSurface::KillDoc() {
    cancelExport();
    m_document = std::make_shared<Document>();
    m_fonts.Cache->forgetIds();
    m_fonts.IdValid = false;
    discardTable();
    m_cursor.Line = LineState{};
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
    if (m_cursor.Column >= Columns())
        return NewPage();
    finishLine(false);
    ++m_cursor.Column;
    openColumn();
    return true;
}

void PrintSurface::openPage() {
    m_document->addPage(PageWidth(), PageHeight(), ScaleOutput() / 100.0);
    m_document->words().beginPage(PageCount());
    m_cursor.Column = 1;
    m_cursor.LineNumber = 1;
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
    m_cursor.Y = AreaTop();
    startLineHere();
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
    completePage(page);
    if (m_events) {
        ScopedFlag inEvent(m_inEvent);
        m_events->AfterFooter();
    }
    resolveLinks(page);
    exportPage(page);
}

// ---- Writing position -----------------------------------------------------------------------

void PrintSurface::finishOpenLine() {
    if (m_cursor.Line.HasRuns)
        finishLine(true);
}

void PrintSurface::startLineHere() {
    m_cursor.X = AreaLeft() + m_cursor.IndentLeft;
    m_cursor.Line = LineState{};
    m_cursor.Line.Top = m_cursor.Y;
}

void PrintSurface::feedLine(double height) {
    currentPage().add(LineFeed{static_cast<float>(m_cursor.Y), static_cast<float>(height)});
    m_cursor.Y += height;
    ++m_cursor.LineNumber;
}

void PrintSurface::setCurrentY(double twips) {
    if (m_cursor.Line.HasRuns && std::fabs(twips - m_cursor.Line.Top) > 0)
        finishLine(false);
    m_cursor.Y = twips;
    m_cursor.Line.Top = twips;
}

// ---- Fonts ----------------------------------------------------------------------------------

void PrintSurface::fontChanged() {
    ++m_fonts.Changes;
    m_fonts.MetricsValid = false;
    m_fonts.IdValid = false;
}

const FontMetrics& PrintSurface::currentMetrics() const {
    if (!m_fonts.MetricsValid) {
        *m_fonts.Metrics = m_fonts.Cache->lookup(m_fonts.Settings).Metrics;
        m_fonts.MetricsValid = true;
    }
    return *m_fonts.Metrics;
}

FontId PrintSurface::currentFontId() {
    if (!m_fonts.IdValid) {
        m_fonts.Id = m_fonts.Cache->id(m_fonts.Cache->lookup(m_fonts.Settings), *m_document);
        m_fonts.IdValid = true;
    }
    return m_fonts.Id;
}

FontMetrics PrintSurface::fontMetrics(const FontDescription& description) {
    return m_fonts.Cache->lookup(description).Metrics;
}

FontId PrintSurface::fontId(const FontDescription& description) {
    return m_fonts.Cache->id(m_fonts.Cache->lookup(description), *m_document);
}

bool PrintSurface::setFontName(const std::string& name) {
    if (name.empty())
        return fail(SurfaceError::InvalidArgument, "a font needs a name");
    if (name != m_fonts.Settings.Name) {
        m_fonts.Settings.Name = name;
        fontChanged();
    }
    return true;
}

bool PrintSurface::setFontSize(double points) {
    if (!(points > 0) || points > 1638)
        return fail(SurfaceError::InvalidArgument,
                    "no font has the size " + std::to_string(points));
    if (points != m_fonts.Settings.Size) {
        m_fonts.Settings.Size = points;
        fontChanged();
    }
    return true;
}

void PrintSurface::setFontBold(bool bold) {
    if (bold != m_fonts.Settings.Bold) {
        m_fonts.Settings.Bold = bold;
        fontChanged();
    }
}

void PrintSurface::setFontItalic(bool italic) {
    if (italic != m_fonts.Settings.Italic) {
        m_fonts.Settings.Italic = italic;
        fontChanged();
    }
}

void PrintSurface::setFontUnderline(bool underline) {
    if (underline != m_fonts.Settings.Underline) {
        m_fonts.Settings.Underline = underline;
        fontChanged();
    }
}

void PrintSurface::setTextColor(std::uint32_t windowsColor) {
    m_fonts.Settings.Color = windowsColor;
    m_fonts.TextRgb = toRgb(windowsColor);
}

bool PrintSurface::setFont(const FontSettings& font) {
    if (font.Name.empty() || !(font.Size > 0) || font.Size > 1638)
        return fail(SurfaceError::InvalidArgument, "not a usable font: '" + font.Name + "'");
    // Styles are applied at every token, mostly to the font already set.
    if (font.Color != m_fonts.Settings.Color) {
        m_fonts.Settings.Color = font.Color;
        m_fonts.TextRgb = toRgb(font.Color);
    }
    if (!(font.Size == m_fonts.Settings.Size && font.Bold == m_fonts.Settings.Bold &&
          font.Italic == m_fonts.Settings.Italic && font.Underline == m_fonts.Settings.Underline &&
          font.Name == m_fonts.Settings.Name)) {
        fontChanged();
        m_fonts.Settings = font;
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
    const double lineStart = AreaLeft() + m_cursor.IndentLeft;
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
        clean = cleanText(text, m_cursor.X);
        text = clean;
        if (text.empty())
            return;
    }
    while (text.size() > TextRun::MaxLength) {
        const std::size_t cut = characterBoundary(text, TextRun::MaxLength);
        writeRun(text.substr(0, cut));
        text.remove_prefix(cut);
    }
    if (m_cursor.Line.HasRuns && std::fabs(m_cursor.Y - m_cursor.Line.Top) > 0)
        finishLine(false);
    breakBefore(currentMetrics().height());
    const FontMetrics& font = currentMetrics();
    bool shaped = false;
    const double width = measure(font, text, &shaped);

    TextRun run;
    run.X = static_cast<float>(m_cursor.X);
    run.Baseline = static_cast<float>(m_cursor.Y + font.Ascent);
    run.Width = static_cast<float>(width);
    run.Font = currentFontId();
    run.Color = m_fonts.TextRgb;
    run.Shaped = shaped;

    Page& page = currentPage();
    LineState& line = m_cursor.Line;
    if (!line.HasRuns) {
        line.FirstItem = page.items().size();
        line.Top = m_cursor.Y;
        line.Ascent = font.Ascent;
        line.Descent = font.Descent;
        line.HasRuns = true;
    } else {
        line.MixedAscent = line.MixedAscent || font.Ascent != line.Ascent;
        line.Ascent = std::max(line.Ascent, font.Ascent);
        line.Descent = std::max(line.Descent, font.Descent);
    }
    // Text continuing the last run in its font and colour joins it: a listing alternates few
    // styles, so this keeps pages small and rendering quick.
    TextRun* open = page.items().size() > line.FirstItem ? page.openRun() : nullptr;
    if (open && !shaped && !open->Shaped && open->Role == RunRole::Body &&
        open->TextLength + text.size() <= TextRun::MaxLength && open->Font == run.Font &&
        open->Color == run.Color && open->Baseline == run.Baseline &&
        std::fabs(open->X + open->Width - run.X) < Tolerance)
        page.extendRun(*open, text, static_cast<float>(m_cursor.X + width - open->X));
    else
        page.addRun(run, text);

    WordIndexFeed& words = m_document->words();
    if (std::fabs(run.X - line.LastEnd) > Tolerance)
        words.breakWord();
    words.add(text);
    line.LastEnd = run.X + run.Width;
    textPlaced(m_cursor.X, m_cursor.Y, width, font.height());
    m_cursor.X += width;
}

// Text that would end below the printable area goes to the next column or page, in the font
// it was written in (page and column events may change the font).
bool PrintSurface::breakBefore(double height) {
    if (!overflows(height))
        return false;
    const FontSettings font = m_fonts.Settings;
    NewColumn();
    setFont(font);
    return true;
}

void PrintSurface::finishLine(bool advance) {
    Page& page = currentPage();
    LineState& line = m_cursor.Line;
    // Text of several sizes on one line shares the baseline of the tallest.
    if (line.HasRuns && line.MixedAscent) {
        const auto baseline = static_cast<float>(line.Top + line.Ascent);
        auto& items = page.items();
        for (std::size_t i = line.FirstItem; i < items.size(); ++i)
            if (auto* run = std::get_if<TextRun>(&items[i]); run && run->Role == RunRole::Body)
                run->Baseline = baseline;
    }
    m_document->words().breakWord();
    if (advance) {
        const double height = line.HasRuns ? line.Ascent + line.Descent : currentMetrics().height();
        const double step = height * m_cursor.LineSpacing / 100.0;
        page.add(LineFeed{static_cast<float>(m_cursor.Y), static_cast<float>(step)});
        m_cursor.Y += step + m_cursor.SpaceAfter;
        m_cursor.X = AreaLeft() + m_cursor.IndentLeft;
        ++m_cursor.LineNumber;
    }
    line = LineState{};
    line.Top = m_cursor.Y;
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
            clean = cleanText(line, AreaLeft() + m_cursor.IndentLeft);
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
    Measured& last = m_fonts.LastMeasured;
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
    m_fonts.MeasuredWidth = TextWidth(text);
    m_fonts.MeasuredHeight = height + (lineCount(text) - 1) * height * m_cursor.LineSpacing / 100.0;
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
    addLine(currentPage(), x1, y1, x2, y2, m_pen.Width, toRgb(m_pen.Color));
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

} // namespace quillon::surface
