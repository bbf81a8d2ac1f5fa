#include "surface/PrintSurface.h"

#include "surface/Colors.h"
#include "surface/FontCache_p.h"

#include <algorithm>

// What the surface draws on a page as it finishes it: border, header and footer.

namespace quillon::surface {
namespace {

// Page borders keep this distance from the printable area.
constexpr double BorderGap = 60;
constexpr double BorderWidth = 15;

std::vector<std::string> splitParts(const std::string& text, int pageNumber) {
    std::string expanded;
    const std::string number = std::to_string(pageNumber);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "%d") == 0) {
            expanded += number;
            ++i;
        } else if (text[i] == '\r' || text[i] == '\n' || text[i] == '\t') {
            expanded += ' ';
        } else {
            expanded += text[i];
        }
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The third part takes the rest, bars included.
    while (parts.size() < 2) {
        const std::size_t bar = expanded.find('|', start);
        if (bar == std::string::npos)
            break;
        parts.push_back(expanded.substr(start, bar - start));
        start = bar + 1;
    }
    parts.push_back(expanded.substr(start));
    return parts;
}

} // namespace

void PrintSurface::drawBand(Page& page, const std::string& text, double top, RunRole role) {
    if (text.empty())
        return;
    const FontDescription description = m_headerFont.description();
    const FontMetrics font = m_fontCache->lookup(description).Metrics;
    const FontId id = fontId(description);
    std::vector<std::string> parts = splitParts(text, page.number());
    const double left = m_marginLeft;
    const double right = page.width() - m_marginRight;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].find_first_not_of(' ') == std::string::npos)
            continue;
        parts[i].resize(characterBoundary(parts[i], TextRun::MaxLength));
        bool shaped = false;
        const double width = textWidth(font, parts[i], &shaped);
        const double x = i == 0 ? left : i == 1 ? (left + right - width) / 2 : right - width;
        TextRun run;
        run.X = static_cast<float>(x);
        run.Baseline = static_cast<float>(top + font.Ascent);
        run.Width = static_cast<float>(width);
        run.Font = id;
        run.Color = toRgb(m_headerFont.Color);
        run.Role = role;
        run.Shaped = shaped;
        page.addRun(run, parts[i]);
    }
}

// The header is centred in the top margin and the footer in the bottom margin.
void PrintSurface::drawHeaderFooter(Page& page) {
    const double height = m_fontCache->lookup(m_headerFont.description()).Metrics.height();
    const double headerTop = std::max(0.0, (m_marginTop - height) / 2);
    const double footerTop =
        std::min(page.height() - (m_marginBottom + height) / 2, page.height() - height);
    drawBand(page, m_header, headerTop, RunRole::Header);
    drawBand(page, m_footer, footerTop, RunRole::Footer);
}

BorderParts borderParts(BorderStyle style) {
    switch (style) {
    case BorderStyle::None:
        return {};
    case BorderStyle::Bottom:
        return {false, true, false, false};
    case BorderStyle::Top:
        return {true, false, false, false};
    case BorderStyle::TopAndBottom:
        return {true, true, false, false};
    case BorderStyle::Box:
        return {true, true, true, false};
    case BorderStyle::Columns:
        return {false, false, false, true};
    case BorderStyle::ColumnsTopAndBottom:
        return {true, true, false, true};
    case BorderStyle::All:
        return {true, true, true, true};
    }
    return {};
}

void PrintSurface::drawBorder(Page& page) {
    const double left = std::max(0.0, m_marginLeft - BorderGap);
    const double right = std::min(page.width(), page.width() - m_marginRight + BorderGap);
    const double top = std::max(0.0, m_marginTop - BorderGap);
    const double bottom = std::min(page.height(), page.height() - m_marginBottom + BorderGap);
    const QRgb black = qRgb(0, 0, 0);
    const auto horizontal = [&](double y) {
        addLine(page, left, y, right, y, BorderWidth, black, LineRole::PageBorder);
    };
    const auto vertical = [&](double x) {
        addLine(page, x, top, x, bottom, BorderWidth, black, LineRole::PageBorder);
    };
    const auto columns = [&] {
        for (int column = 2; column <= m_columns; ++column)
            vertical(columnLeft(column) - m_columnSpacing / 2);
    };
    const BorderParts parts = borderParts(m_pageBorder);
    if (parts.Top)
        horizontal(top);
    if (parts.Bottom)
        horizontal(bottom);
    if (parts.Sides) {
        vertical(left);
        vertical(right);
    }
    if (parts.Dividers)
        columns();
}

} // namespace quillon::surface
