#include "surface/PagePainter.h"

#include "surface/FontEngine_p.h"
#include "surface/Units.h"

#include <QGlyphRun>
#include <QImageWriter>
#include <QPainter>

#include <cmath>
#include <optional>
#include <vector>

namespace quillon::surface {
namespace {

// Draws a page's items in order. Adjacent runs of one font, colour and baseline are drawn as
// one glyph run, and glyphs come from each face's cache: nothing is shaped twice.
class PageRenderer {
public:
    PageRenderer(QPainter& painter, const Document& document, const Page& page)
        : m_painter(painter)
        , m_document(document)
        , m_page(page)
        , m_fonts(document.fonts().size()) {}

    void paint() {
        for (const PageItem& item : m_page.items()) {
            if (const auto* run = std::get_if<TextRun>(&item))
                text(*run);
            else if (const auto* line = std::get_if<LineItem>(&item))
                draw(*line);
            else if (const auto* picture = std::get_if<PictureItem>(&item))
                draw(*picture);
        }
        flush();
    }

private:
    const FontMetrics& font(FontId id) {
        std::optional<FontMetrics>& metrics = m_fonts.at(id);
        if (!metrics)
            metrics = FontEngine::instance().metrics(m_document.fonts().spec(id));
        return *metrics;
    }

    void setPenColor(QRgb color) {
        if (!m_penSet || color != m_pen) {
            m_painter.setPen(QColor::fromRgb(color));
            m_pen = color;
            m_penSet = true;
        }
    }

    void text(const TextRun& run) {
        const FontMetrics& metrics = font(run.Font);
        if (run.Shaped) {
            flush();
            setPenColor(run.Color);
            drawShapedText(m_painter, metrics, m_page.text(run), run.X, run.Baseline);
            underline(metrics, run);
            return;
        }
        const bool continues = m_batch && run.Font == m_font && run.Color == m_color &&
                               run.Baseline == m_baseline && std::fabs(run.X - m_end) < 0.5f;
        if (!continues) {
            flush();
            m_batch = true;
            m_font = run.Font;
            m_color = run.Color;
            m_baseline = run.Baseline;
        }
        const std::string_view text = m_page.text(run);
        double x = run.X;
        for (std::size_t pos = 0; pos < text.size();) {
            const FontFace::Glyph& glyph = metrics.Face->glyph(nextCodePoint(text, pos));
            if (!glyph.Blank && glyph.Index != 0) {
                m_glyphs.append(glyph.Index);
                m_positions.append(QPointF(x, run.Baseline));
            }
            x += glyph.Advance * metrics.Size;
        }
        m_end = run.X + run.Width;
        if (metrics.Underline)
            m_underlined.push_back(&run);
    }

    void underline(const FontMetrics& metrics, const TextRun& run) {
        m_painter.fillRect(QRectF(run.X, run.Baseline + metrics.underlineTop(), run.Width,
                                  metrics.underlineThickness()),
                           QColor::fromRgb(run.Color));
    }

    void flush() {
        if (!m_batch)
            return;
        m_batch = false;
        const FontMetrics& metrics = font(m_font);
        if (!m_glyphs.isEmpty()) {
            QGlyphRun glyphs;
            glyphs.setRawFont(metrics.Face->rawFont(metrics.Size));
            glyphs.setGlyphIndexes(m_glyphs);
            glyphs.setPositions(m_positions);
            setPenColor(m_color);
            m_painter.drawGlyphRun(QPointF(0, 0), glyphs);
        }
        for (const TextRun* run : m_underlined)
            underline(metrics, *run);
        m_glyphs = {};
        m_positions = {};
        m_underlined.clear();
    }

    void draw(const LineItem& line) {
        flush();
        QPen pen(QColor::fromRgb(line.Color));
        pen.setWidthF(line.Width);
        pen.setCapStyle(Qt::SquareCap);
        // Thinner than a device pixel: one pixel, so hairlines stay visible on screen.
        const double deviceScale = std::sqrt(std::fabs(m_painter.transform().determinant()));
        if (line.Width * deviceScale < 1.0) {
            pen.setCosmetic(true);
            pen.setWidthF(1.0);
        }
        m_painter.setPen(pen);
        m_penSet = false;
        m_painter.drawLine(QPointF(line.X1, line.Y1), QPointF(line.X2, line.Y2));
    }

    void draw(const PictureItem& picture) {
        flush();
        if (picture.Image)
            m_painter.drawImage(QRectF(picture.X, picture.Y, picture.Width, picture.Height),
                                *picture.Image);
    }

    QPainter& m_painter;
    const Document& m_document;
    const Page& m_page;
    std::vector<std::optional<FontMetrics>> m_fonts;
    bool m_penSet = false;
    QRgb m_pen = 0;

    bool m_batch = false;
    FontId m_font = 0;
    QRgb m_color = 0;
    float m_baseline = 0;
    float m_end = 0;
    QList<quint32> m_glyphs;
    QList<QPointF> m_positions;
    std::vector<const TextRun*> m_underlined;
};

constexpr double MaximumImagePixels = 400e6;

} // namespace

void paintPage(QPainter& painter, const Document& document, const Page& page,
               const PaintOptions& options) {
    painter.save();
    const double scale = page.outputScale();
    if (options.Background)
        painter.fillRect(QRectF(0, 0, page.width() * scale, page.height() * scale), Qt::white);
    painter.scale(scale, scale);
    PageRenderer(painter, document, page).paint();
    painter.restore();
}

QImage renderPage(const Document& document, int pageNumber, double dotsPerInch) {
    if (pageNumber < 1 || pageNumber > document.pageCount() || !(dotsPerInch > 0))
        return {};
    const Page& page = document.page(pageNumber);
    const double scale = dotsPerInch / TwipsPerInch;
    const double width = std::ceil(page.width() * page.outputScale() * scale);
    const double height = std::ceil(page.height() * page.outputScale() * scale);
    if (width < 1 || height < 1 || width * height > MaximumImagePixels)
        return {};
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    const int dotsPerMetre = static_cast<int>(std::lround(dotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    paintPage(painter, document, page, PaintOptions{false});
    return image;
}

bool savePagePng(const Document& document, int pageNumber, double dotsPerInch,
                 const std::string& path, std::string* error) {
    const QImage image = renderPage(document, pageNumber, dotsPerInch);
    if (image.isNull()) {
        if (error)
            *error = "Page " + std::to_string(pageNumber) + " cannot be rendered at " +
                     std::to_string(dotsPerInch) + " dpi";
        return false;
    }
    QImageWriter writer(QString::fromStdString(path), "png");
    if (!writer.write(image)) {
        if (error)
            *error = "Cannot write '" + path + "': " + writer.errorString().toStdString();
        return false;
    }
    return true;
}

} // namespace quillon::surface
