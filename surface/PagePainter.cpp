#include "surface/PagePainter.h"

#include "platform/OutputFile.h"

#include "surface/FontEngine_p.h"
#include "surface/Units.h"

#include <QBuffer>
#include <QGlyphRun>
#include <QImageWriter>
#include <QPainter>

#include <cmath>
#include <optional>
#include <vector>

namespace quillon::surface {
namespace {

// Draws a page's items in order. Runs of one font and colour go out as one glyph run:
// consecutive runs in reading order, or all of them between two lines or pictures otherwise
// (text does not overlap text, and devices pay for every change of colour and every call).
// Glyphs come from each face's cache, so nothing is shaped twice; blanks are left out.
class PageRenderer {
public:
    PageRenderer(QPainter& painter, const Document& document, const Page& page, bool readingOrder)
        : m_painter(painter)
        , m_document(document)
        , m_page(page)
        , m_fonts(document.fonts().size())
        , m_readingOrder(readingOrder) {}

    void paint() {
        for (const PageItem& item : m_page.items()) {
            if (const auto* run = std::get_if<TextRun>(&item)) {
                text(*run);
            } else if (const auto* line = std::get_if<LineItem>(&item)) {
                flush();
                draw(*line);
            } else if (const auto* picture = std::get_if<PictureItem>(&item)) {
                flush();
                draw(*picture);
            }
        }
        flush();
    }

private:
    struct Group {
        FontId Font = 0;
        QRgb Color = 0;
        QList<quint32> Glyphs;
        QList<QPointF> Positions;
        std::vector<const TextRun*> Underlined;
        std::vector<const TextRun*> Shaped;
    };

    const FontMetrics& font(FontId id) {
        std::optional<FontMetrics>& metrics = m_fonts.at(id);
        if (!metrics)
            metrics = FontEngine::instance().metrics(m_document.fonts().description(id));
        return *metrics;
    }

    Group& group(FontId font, QRgb color) {
        const auto matches = [&](const Group& g) { return g.Font == font && g.Color == color; };
        if (!m_groups.empty() && matches(m_groups[m_current]))
            return m_groups[m_current];
        if (m_readingOrder)
            flush();
        for (m_current = 0; m_current < m_groups.size(); ++m_current)
            if (matches(m_groups[m_current]))
                return m_groups[m_current];
        m_groups.push_back(Group{font, color, {}, {}, {}, {}});
        return m_groups.back();
    }

    void text(const TextRun& run) {
        const FontMetrics& metrics = font(run.Font);
        if (run.Shaped && m_readingOrder)
            flush();
        Group& g = group(run.Font, run.Color);
        if (metrics.Underline)
            g.Underlined.push_back(&run);
        if (run.Shaped) {
            g.Shaped.push_back(&run);
            if (m_readingOrder)
                flush();
            return;
        }
        const std::string_view text = m_page.text(run);
        double x = run.X;
        for (std::size_t pos = 0; pos < text.size();) {
            const FontFace::Glyph& glyph = metrics.Face->glyph(nextCodePoint(text, pos));
            if (!glyph.Blank && glyph.Index != 0) {
                g.Glyphs.append(glyph.Index);
                g.Positions.append(QPointF(x, run.Baseline));
            }
            x += glyph.Advance * metrics.Size;
        }
    }

    void flush() {
        for (Group& g : m_groups) {
            const FontMetrics& metrics = font(g.Font);
            m_painter.setPen(QColor::fromRgb(g.Color));
            if (!g.Glyphs.isEmpty()) {
                QGlyphRun glyphs;
                glyphs.setRawFont(metrics.Face->rawFont(metrics.Size));
                glyphs.setGlyphIndexes(g.Glyphs);
                glyphs.setPositions(g.Positions);
                m_painter.drawGlyphRun(QPointF(0, 0), glyphs);
            }
            for (const TextRun* run : g.Shaped)
                drawShapedText(m_painter, metrics, m_page.text(*run), run->X, run->Baseline);
            for (const TextRun* run : g.Underlined)
                m_painter.fillRect(QRectF(run->X, run->Baseline + metrics.underlineTop(),
                                          run->Width, metrics.underlineThickness()),
                                   QColor::fromRgb(g.Color));
        }
        m_groups.clear();
        m_current = 0;
    }

    void draw(const LineItem& line) {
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
        m_painter.drawLine(QPointF(line.X1, line.Y1), QPointF(line.X2, line.Y2));
    }

    void draw(const PictureItem& picture) {
        m_painter.drawImage(QRectF(picture.X, picture.Y, picture.Width, picture.Height),
                            m_document.image(picture.Image));
    }

    QPainter& m_painter;
    const Document& m_document;
    const Page& m_page;
    std::vector<std::optional<FontMetrics>> m_fonts;
    const bool m_readingOrder;
    std::vector<Group> m_groups; // in reading order, at most one
    std::size_t m_current = 0;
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
    PageRenderer(painter, document, page, options.ReadingOrder).paint();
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
    paintPage(painter, document, page, PaintOptions{false, false});
    return image;
}

bool pagePng(const Document& document, int pageNumber, double dotsPerInch, std::string& bytes,
             std::string* error) {
    const QImage image = renderPage(document, pageNumber, dotsPerInch);
    if (image.isNull()) {
        if (error)
            *error = "Page " + std::to_string(pageNumber) + " cannot be rendered at " +
                     std::to_string(dotsPerInch) + " dpi";
        return false;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        if (error)
            *error = "Page " + std::to_string(pageNumber) +
                     " cannot be made a PNG picture: " + writer.errorString().toStdString();
        return false;
    }
    bytes.assign(png.constData(), static_cast<std::size_t>(png.size()));
    return true;
}

bool savePagePng(const Document& document, int pageNumber, double dotsPerInch,
                 const std::string& path, std::string* error) {
    std::string bytes;
    if (!pagePng(document, pageNumber, dotsPerInch, bytes, error))
        return false;
    platform::OutputFile file;
    if (!file.open(path) || !file.write(bytes) || !file.commit()) {
        if (error)
            *error = "Cannot write '" + file.error().Path + "': " + file.error().Reason;
        return false;
    }
    return true;
}

} // namespace quillon::surface
